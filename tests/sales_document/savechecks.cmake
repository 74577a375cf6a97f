# The checks before a save, driven through scripted prompts and fake look-ups.
velonis_add_test(test_savechecks SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_savechecks.cpp DEPS velonis_sales_document velonis_uitest)
