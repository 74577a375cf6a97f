# Tests of the report designs, their fields and their exports.
velonis_add_test(test_reports_designs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_designs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designworld.h ${CMAKE_CURRENT_LIST_DIR}/smalldialog.h DEPS velonis_reports velonis_uitest)
velonis_add_test(test_reports_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/designworld.h DEPS velonis_reports velonis_uitest)
