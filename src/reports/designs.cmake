# The report designs (JSON, compiled in under ":/reports/") and the fields the print-out code fills.
target_sources(velonis_reports PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fields.cpp)
file(GLOB _velonis_report_designs RELATIVE ${CMAKE_CURRENT_LIST_DIR}/designs
  CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/designs/*.json)
list(TRANSFORM _velonis_report_designs PREPEND designs/)
qt_add_resources(velonis_reports "report_designs" PREFIX "/reports" BASE designs
  FILES ${_velonis_report_designs})
