# The working day and the working week driven on the real windows, sharing the session and the
# desk helpers.
add_library(velonis_desk STATIC ${CMAKE_CURRENT_LIST_DIR}/desk.cpp)
target_include_directories(velonis_desk PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(velonis_desk PUBLIC velonis_startup velonis_uitest velonis_dravik Qt6::Test)
foreach(day test_working_day test_working_week)
  velonis_add_test(${day} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${day}.cpp DEPS velonis_desk GUI)
endforeach()
# Every window of the catalogue on the sample database: its texts show whole at 96 dpi, on the
# screen of a small laptop (1366×768).
velonis_add_test(test_window_texts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_window_texts.cpp DEPS velonis_desk GUI)
get_test_property(test_window_texts ENVIRONMENT texts_env)
list(TRANSFORM texts_env REPLACE "^QT_QPA_PLATFORM=offscreen$"
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen-96dpi.json")
set_tests_properties(test_window_texts PROPERTIES ENVIRONMENT "${texts_env}")
# The register reports' heading names the register chosen, all of them included.
velonis_add_test(test_report_headings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_report_headings.cpp DEPS velonis_desk GUI)
# The list windows closed every way and opened again, and the toolbar's "Nowy": offscreen and on
# an X server under a window manager.
velonis_add_test(test_list_windows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_list_windows.cpp DEPS velonis_desk WM)
add_test(NAME test_list_windows_offscreen COMMAND test_list_windows)
get_test_property(test_list_windows ENVIRONMENT list_windows_env)
get_test_property(test_list_windows TIMEOUT list_windows_timeout)
set_tests_properties(test_list_windows_offscreen PROPERTIES
  ENVIRONMENT "${list_windows_env}" TIMEOUT ${list_windows_timeout})
