# The pickers of the sibling programs' documents (orders, transport orders, warehouse documents).
target_sources(velonis_document_lists PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dajdok.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dajdok.h)
