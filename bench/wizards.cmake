# The price change over 20,000 products and the VAT rate change on the sample database.
add_executable(bench_wizards bench_wizards.cpp)
target_link_libraries(bench_wizards PRIVATE velonis_dictionaries velonis_dravik benchmark::benchmark)
