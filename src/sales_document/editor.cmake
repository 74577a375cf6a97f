# The sales document editor window (dokFADOK) and its header rules.
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dokfadok.cpp)
