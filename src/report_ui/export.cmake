# The style and margins editors and the export dialog.
target_sources(velonis_report_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/exportoptions.cpp ${CMAKE_CURRENT_LIST_DIR}/rapexppar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rapexport.cpp ${CMAKE_CURRENT_LIST_DIR}/marginrules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rapparmargin.cpp ${CMAKE_CURRENT_LIST_DIR}/stylrules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rapparstyl.cpp)
