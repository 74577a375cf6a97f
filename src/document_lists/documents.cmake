# The sales document list, the sales-document picker and the cash link.
target_sources(velonis_document_lists PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fadokquery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zloty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listquery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cashlink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fadokusun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listparts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karfadok.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dajfadok.cpp)
