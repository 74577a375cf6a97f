# Printing, the correction lookup, the pro-forma removal and opening a saved document.
velonis_add_test(test_salesdoc_printopen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_salesdoc_printopen.cpp
  DEPS velonis_sales_document velonis_uitest)
