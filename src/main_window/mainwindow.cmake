# The main window.
target_sources(velonis_main_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/windowcatalog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mdimenu.cpp)
target_link_libraries(velonis_main_window PUBLIC velonis_report)
