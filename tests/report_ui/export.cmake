# Tests of the style and margins editors and the export dialog.
velonis_add_test(test_report_ui_exportrules SOURCES test_exportrules.cpp DEPS velonis_report_ui)
velonis_add_test(test_report_ui_rapexport SOURCES test_rapexport.cpp DEPS velonis_report_ui velonis_uitest GUI)
velonis_add_test(test_report_ui_rapparmargin SOURCES test_rapparmargin.cpp DEPS velonis_report_ui velonis_uitest GUI)
velonis_add_test(test_report_ui_rapparstyl SOURCES test_rapparstyl.cpp DEPS velonis_report_ui velonis_uitest GUI)
