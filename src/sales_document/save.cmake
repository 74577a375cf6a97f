# Saving a sales document: the save without widgets and the editor's side of it.
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/savedocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savefadok.cpp)
