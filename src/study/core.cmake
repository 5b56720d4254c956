# Core sources of study/ (no Qt here).
target_sources(kalmcore PRIVATE
    study/export_arguments.cpp
    study/export_formats.cpp
    study/study_list.cpp
    study/study_rows.cpp
    study/study_texts.cpp
)
