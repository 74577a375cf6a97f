# The product editor: its price logic, its picture page and the window.
target_sources(velonis_master_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/prices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dokswpro.cpp)
