# Saving a sales document: the save without widgets, the identity of a stored document's version
# it compares under its lock, and the editor's side of it.
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/documentversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proformareceipts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savedocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savefadok.cpp)
