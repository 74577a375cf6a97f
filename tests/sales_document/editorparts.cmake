# Tests of the editor's parts: the line grids and the attachments panel.
velonis_add_test(test_fadokparts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fadokparts.cpp
  DEPS velonis_sales_document velonis_uitest)
