# The record editors of contractors (with their contact persons) and classification symbols,
# the record-editor protocol the product editor shares, and what their saves check under the
# write lock.
target_sources(velonis_master_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/recordeditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storedcheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dokswkon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/swpko.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dokswkla.cpp)
