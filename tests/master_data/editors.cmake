# Tests of the record-editor protocol and the contractor and classification-symbol editors.
velonis_add_test(test_recordeditor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordeditor.cpp ${CMAKE_CURRENT_LIST_DIR}/../forms_common/testlist.cpp
  DEPS velonis_master_data velonis_uitest)
velonis_add_test(test_dokswkon
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dokswkon.cpp ${CMAKE_CURRENT_LIST_DIR}/../forms_common/testlist.cpp
  DEPS velonis_master_data velonis_uitest)
