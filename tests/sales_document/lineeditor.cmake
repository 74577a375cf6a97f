# The line editor: its computation and checks without a window, and the window itself.
velonis_add_test(test_linecalc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_linecalc.cpp
  DEPS velonis_sales_document)
velonis_add_test(test_dokfapoz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dokfapoz.cpp
  DEPS velonis_sales_document velonis_uitest)
