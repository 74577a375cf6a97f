# The dictionary frame and the dictionaries built on it.
velonis_add_test(test_dictionary_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dictionary_frame.cpp
  DEPS velonis_dictionaries velonis_uitest)
velonis_add_test(test_dictionaries_first
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dictionaries_first.cpp
  DEPS velonis_dictionaries velonis_uitest)
