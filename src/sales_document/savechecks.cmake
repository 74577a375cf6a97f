# The checks a document passes before it is saved (no widgets).
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/savechecks.cpp)
