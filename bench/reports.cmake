# The reporting core's record sources.
# The eight menu reports' record sources read to the end over the 100,000-document sample.
add_executable(bench_reportsources bench_reportsources.cpp)
target_link_libraries(bench_reportsources PRIVATE velonis_reports velonis_dravik benchmark::benchmark)
