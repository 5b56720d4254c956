# kalmimport: dictionary data files from a vocabulary table or a FreeDict dictionary. Its
# command line and file handling are a library of their own, so the tests can drive them.
add_library(kalmimport_tool STATIC
    import_command.cpp
    table_import_run.cpp
)
target_include_directories(kalmimport_tool PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kalmimport_tool PUBLIC kalmcore)
target_compile_definitions(kalmimport_tool PRIVATE KALM_VERSION="${PROJECT_VERSION}")

add_executable(kalmimport kalmimport.cpp)
target_link_libraries(kalmimport PRIVATE kalmimport_tool)
