# Tests of the loaders and the payment dialog.
# The rows taken from the sources and the payment dialog's amounts, without windows.
velonis_add_test(test_sourcerows SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sourcerows.cpp DEPS velonis_sales_document)
# The editor's loaders, the menu of sources and the product lookups, offscreen.
velonis_add_test(test_fadokload SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fadokload.cpp DEPS velonis_sales_document velonis_uitest)
# The payment dialog through the main window's payment opener.
velonis_add_test(test_dokfazap SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dokfazap.cpp DEPS velonis_sales_document velonis_uitest)
