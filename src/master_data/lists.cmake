# The list windows of contractors, products and classification symbols over their shared design.
target_sources(velonis_master_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/karlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karswkon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karswpro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karswkla.cpp)
