# The line editor dokFAPOZ and its line computation (linecalc: no widgets).
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/linecalc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dokfapoz.cpp)
