# Tests of the list windows of contractors, products and classification symbols.
velonis_add_test(test_karlist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_karlist.cpp ${CMAKE_CURRENT_LIST_DIR}/../forms_common/testlist.cpp
  DEPS velonis_master_data velonis_uitest)
