# Exporting a 500-page report in each format.
add_executable(bench_export bench_export.cpp)
target_link_libraries(bench_export PRIVATE velonis_report velonis_dravik benchmark::benchmark)
