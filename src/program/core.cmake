# Core sources of program/ (no Qt here): the command line and the program's folder.
target_sources(kalmcore PRIVATE
    program/command_line.cpp
    program/program_folder.cpp
)
set_source_files_properties(program/command_line.cpp PROPERTIES
    COMPILE_DEFINITIONS KALM_VERSION="${PROJECT_VERSION}")
