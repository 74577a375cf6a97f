# The print dialog, the print run and the print preview.
target_sources(velonis_report_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/printrun.cpp ${CMAKE_CURRENT_LIST_DIR}/rapprint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rapview.cpp)
