# The import of contractors and products from text files: the reading and simulation, the
# writing, and the dialog.
target_sources(velonis_master_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/importreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importwriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgimport.cpp)
