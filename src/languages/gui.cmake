# Window sources of languages/.
target_sources(kalmgui PRIVATE
    languages/flag_pictures.cpp
    languages/slot_text.cpp
)
