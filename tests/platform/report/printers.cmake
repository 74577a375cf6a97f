# Tests of the printer seam.
velonis_add_test(test_report_printers SOURCES test_printers.cpp DEPS velonis_report GUI)
