# The import of contractors and products: its rules and writing without windows, and the dialog.
velonis_add_test(test_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_import.cpp
  DEPS velonis_master_data velonis_dravik)
velonis_add_test(test_dlgimport SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dlgimport.cpp
  DEPS velonis_master_data velonis_uitest GUI)
