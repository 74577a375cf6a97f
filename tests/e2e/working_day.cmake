# The working day driven on the real windows.
velonis_add_test(test_working_day SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_working_day.cpp
  DEPS velonis_startup velonis_uitest GUI)
