# The list commands and the shared pop-up menu of the list windows.
target_sources(velonis_main_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/contextmenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listcommands.cpp)
