# The editor's parts: the line grids and the attachments panel (composed by dokFADOK). The scan
# name rule is the scanning dialog's own, from the master data library.
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fadoklines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fadokattachments.cpp)
target_link_libraries(velonis_sales_document PUBLIC velonis_master_data)
