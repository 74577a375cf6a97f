# The pickers of contractors, products and classification symbols over their shared design.
target_sources(velonis_master_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dajlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dajswkon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dajswpro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dajswkla.cpp)
