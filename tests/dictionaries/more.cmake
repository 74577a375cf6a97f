# Tests of the currencies, groups, accounts, payment and markers dictionaries.
velonis_add_test(test_more_dictionaries
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_more_dictionaries.cpp
  DEPS velonis_dictionaries velonis_main_window velonis_uitest)
