# kalmimport: dictionary data files from a vocabulary table.
add_executable(kalmimport kalmimport.cpp)
target_link_libraries(kalmimport PRIVATE kalmcore)
