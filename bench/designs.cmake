# The sales register report and one sales document to PDF.
add_executable(bench_designs bench_designs.cpp)
target_link_libraries(bench_designs PRIVATE velonis_reports velonis_dravik benchmark::benchmark)
