# The list-window toolkit of the shared form machinery, compiled into velonis_core: find, sort
# order, selection and row copying, progress, caption-addressed grids, the sums strip, window
# layouts, the list windows' and pickers' shared scaffolding, stored filters with their two
# dialogs, attachments.
target_sources(velonis_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/workyield.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sortorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/copytext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gridselect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/captiongrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sumsrow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keylevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coolbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listscaffold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgznajdz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgfiltrustaw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgfiltredycja.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attachpaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attachments.cpp)
target_link_libraries(velonis_core PUBLIC velonis_shell)
