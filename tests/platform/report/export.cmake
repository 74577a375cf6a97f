# Tests of the export writers.
velonis_add_test(test_report_export SOURCES test_export.cpp DEPS velonis_report GUI)
qt_add_resources(test_report_export "testdesigns" PREFIX "/reports" BASE designs
  FILES ${REPORT_TEST_DESIGNS})
