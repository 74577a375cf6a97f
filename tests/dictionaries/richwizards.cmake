# Tests of the rich-text editor, the footers and the wizards.
velonis_add_test(test_kreatory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kreatory.cpp
  DEPS velonis_dictionaries velonis_uitest)
velonis_add_test(test_richbox
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_richbox.cpp
  DEPS velonis_dictionaries velonis_uitest)
