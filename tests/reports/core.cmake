# Tests of the reporting core.
velonis_add_test(test_reports_words SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_words.cpp
  DEPS velonis_reports)
velonis_add_test(test_reports_params SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_params.cpp
  DEPS velonis_reports)
velonis_add_test(test_reports_call SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smalldialog.h DEPS velonis_reports velonis_uitest)
velonis_add_test(test_reports_style SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_style.cpp
  DEPS velonis_reports velonis_uitest)
velonis_add_test(test_reports_sources SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smalldialog.h ${CMAKE_CURRENT_LIST_DIR}/reportworld.h
  DEPS velonis_reports velonis_uitest)
velonis_add_test(test_reports_currency SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reports_currency.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smalldialog.h ${CMAKE_CURRENT_LIST_DIR}/reportworld.h
  DEPS velonis_reports velonis_uitest)
