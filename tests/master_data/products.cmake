# Tests of the product editor: its price logic, its picture page and the window.
velonis_add_test(test_prices SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_prices.cpp DEPS velonis_master_data)
velonis_add_test(test_dokswpro
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dokswpro.cpp ${CMAKE_CURRENT_LIST_DIR}/../forms_common/testlist.cpp
  DEPS velonis_master_data velonis_dictionaries velonis_sales_document velonis_uitest)
