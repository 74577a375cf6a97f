# The database file operations (save as, repair, rename, restore, password) and their dialogs.
target_sources(velonis_admin PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/workfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgbazawlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgbazarejestr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileopsinstall.cpp)
