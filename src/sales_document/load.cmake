# Loading a sales document from its sources and the payment dialog.
# sourcerows: the rows taken from the sources and the dialog's amounts (no widgets); fadokload:
# the editor's loaders and the menu of sources; dokfazap: the payment dialog.
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sourcerows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fadokload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dokfazap.cpp)
