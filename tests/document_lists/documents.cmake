# Tests of the sales document list, its picker and the cash link.
velonis_add_test(test_cashlink
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cashlink.cpp
  DEPS velonis_document_lists velonis_uitest)
velonis_add_test(test_karfadok
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_karfadok.cpp
  DEPS velonis_document_lists velonis_uitest)
velonis_add_test(test_fadoknamekey
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fadoknamekey.cpp
  DEPS velonis_document_lists velonis_uitest)
