# Printing a saved document, the pro-forma removal and the correction lookup (rules without
# widgets), and opening a saved document for editing (the editor's members).
target_sources(velonis_sales_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/printopen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poprawfadok.cpp)
