# The sales document editor window.
velonis_add_test(test_dokfadok
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dokfadok.cpp
  DEPS velonis_sales_document velonis_uitest)
