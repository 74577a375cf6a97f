# The export writers (CSV, TSV, DIF, text, HTML, RTF, XLS) over the laid-out page model.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
target_sources(velonis_report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/export.cpp ${CMAKE_CURRENT_LIST_DIR}/exporttext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exporthtml.cpp ${CMAKE_CURRENT_LIST_DIR}/exportrtf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exportxls.cpp)
target_link_libraries(velonis_report PRIVATE PkgConfig::GSF)
