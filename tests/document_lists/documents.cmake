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
# The cash link meeting earlier cash documents: other cash registers, closed months, a corrected
# rate, a pro-forma's receipt.
velonis_add_test(test_cashlink_edits
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cashlink_edits.cpp
  DEPS velonis_document_lists velonis_uitest)
# A paid pro-forma made into an invoice, kept or deleted, and every later save and delete of it,
# through the editor: the money in the cash book once (named cases and random sequences).
velonis_add_test(test_cashlink_proforma
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cashlink_proforma.cpp
  DEPS velonis_document_lists velonis_sales_document velonis_dravik velonis_uitest)
velonis_add_test(test_cashlink_sequences
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cashlink_sequences.cpp
  DEPS velonis_document_lists velonis_sales_document velonis_uitest)
