# The pickers of orders, transport orders and warehouse documents.
velonis_add_test(test_dajdok
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dajdok.cpp
  DEPS velonis_document_lists velonis_uitest)
