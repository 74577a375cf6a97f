# The dictionary window frame and the first dictionaries on it.
target_sources(velonis_dictionaries PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/slownik.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dictionaries.cpp)
