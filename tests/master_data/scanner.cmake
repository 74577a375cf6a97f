# The scanning dialog, on SANE's test backend.
velonis_add_test(test_dlgscaner SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dlgscaner.cpp
  DEPS velonis_master_data velonis_uitest GUI)
target_compile_definitions(test_dlgscaner PRIVATE SANETEST_MULTIARCH="${CMAKE_LIBRARY_ARCHITECTURE}")
