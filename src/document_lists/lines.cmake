# The sales document lines list (karFAPOZ) and its query.
target_sources(velonis_document_lists PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fapozquery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karfapoz.cpp)
