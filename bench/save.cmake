# Saving and opening a 50-line sales document.
add_executable(bench_save bench_save.cpp)
target_link_libraries(bench_save PRIVATE velonis_sales_document velonis_dravik benchmark::benchmark)
