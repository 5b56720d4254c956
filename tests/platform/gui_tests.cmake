# Tests of src/platform/ on real processes.

# The guard used as main() uses it, in a program of its own that the tests copy to
# folders of their choosing.
add_executable(guard_probe platform/guard_probe.cpp)
target_link_libraries(guard_probe PRIVATE kalmgui)

kalm_gui_test(guard_test platform/guard_test.cpp)
target_compile_definitions(guard_test PRIVATE KALM_GUARD_PROBE="$<TARGET_FILE:guard_probe>")
add_dependencies(guard_test guard_probe)
