# Database file operations: save as, restore, rename, repair, password.
add_executable(bench_fileops bench_fileops.cpp)
target_link_libraries(bench_fileops PRIVATE velonis_admin velonis_dravik benchmark::benchmark)
