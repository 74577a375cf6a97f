# Deleting the largest sales register with the register wizard.
add_executable(bench_registers bench_registers.cpp)
target_link_libraries(bench_registers PRIVATE velonis_admin velonis_dravik benchmark::benchmark)
