# Tests of the print dialog, the print run and the preview.
velonis_add_test(test_report_ui_rapprint SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_rapprint.cpp
  DEPS velonis_report_ui velonis_uitest GUI)
