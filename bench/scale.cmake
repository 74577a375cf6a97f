# Start-up and how cost grows with the database's size.
add_executable(bench_scale bench_scale.cpp)
target_link_libraries(bench_scale PRIVATE velonis_startup velonis_dravik benchmark::benchmark)
