# The document's rules without widgets: the grid's amount texts and VAT, the totals, the records.
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/amounts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/totals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp)
