# The document's rules without widgets (QTEST_GUILESS_MAIN).
velonis_add_test(test_salesdoc_amounts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_salesdoc_amounts.cpp DEPS velonis_sales_document)
velonis_add_test(test_salesdoc_totals SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_salesdoc_totals.cpp DEPS velonis_sales_document)
velonis_add_test(test_salesdoc_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_salesdoc_records.cpp DEPS velonis_sales_document velonis_dravik)
