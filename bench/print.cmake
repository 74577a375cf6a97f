# Printing 100 invoices and a 500-page report to the file printer.
add_executable(bench_print bench_print.cpp)
target_link_libraries(bench_print PRIVATE velonis_report_ui velonis_dravik benchmark::benchmark)
