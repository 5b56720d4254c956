# Window sources of app/, and the program itself.
target_sources(kalmgui PRIVATE
    app/about.cpp
    app/command_export.cpp
    app/entry.cpp
    app/list_menu.cpp
    app/pictures.cpp
    app/splash.cpp
    app/study_commands.cpp
    app/word_list_model.cpp
)

add_executable(kalmview app/main.cpp)
target_link_libraries(kalmview PRIVATE kalmgui)
set_target_properties(kalmview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/app)
