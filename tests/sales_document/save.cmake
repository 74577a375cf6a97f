# Saving a sales document on a real database.
velonis_add_test(test_salesdoc_save
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_salesdoc_save.cpp
  DEPS velonis_sales_document velonis_uitest)
# A stored document taken back into the editor (opened, loaded, corrected) and saved again.
velonis_add_test(test_salesdoc_reload
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_salesdoc_reload.cpp
  DEPS velonis_sales_document velonis_uitest)
