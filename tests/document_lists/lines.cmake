# Tests of the sales document lines list.
velonis_add_test(test_karfapoz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_karfapoz.cpp
  DEPS velonis_document_lists velonis_uitest)
