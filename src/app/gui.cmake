# Window sources of app/, and the program itself.
target_sources(kalmgui PRIVATE
    app/about.cpp
    app/entry.cpp
    app/languages_menu.cpp
    app/list_menu.cpp
    app/list_menu_learner.cpp
    app/pictures.cpp
    app/qt_translations.cpp
    app/splash.cpp
    app/view_menus.cpp
    app/word_list_model.cpp
)

add_executable(kalmview app/main.cpp)
target_link_libraries(kalmview PRIVATE kalmgui)
set_target_properties(kalmview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/app)
