# Shared helpers: one call per library and per test program.

# velonis_add_library(<name> SOURCES ... [DEPS ...])
function(velonis_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM velonis_pch)
endfunction()

# A test that runs longer than this is taken for hung. Generous, since CI may run on two busy
# cores. The slowest tests (whole-file copies, two stations, LibreOffice read-backs, many
# windows; one to four minutes each on eight loaded cores) get twice as long.
set(VELONIS_TEST_TIMEOUT 900 CACHE STRING "Seconds after which a test counts as hung")
set(VELONIS_SLOW_TESTS
  test_admin_fileops test_admin_maintenance test_db_presence test_two_workstations
  test_basecheck test_report_ui_rapprint test_report_export test_fadokload test_mdimenu
  test_working_day test_working_week)

# velonis_add_test(<name> SOURCES ... [DEPS ...] [GUI] [WM [BARE_X]])
# Logic tests use QTEST_GUILESS_MAIN; window tests run on the offscreen platform. WM: the test
# runs on a virtual X server with a window manager (tests/support/underwm.sh), for what only a
# window manager does (stacking, transient windows); skipped when those tools are missing.
# BARE_X: it runs a second time (<name>_bare_x) on an X server with no window manager, where
# nothing gives the keyboard back when a window closes.
function(velonis_add_test name)
  cmake_parse_arguments(ARG "GUI;WM;BARE_X" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velonis_testsupport Qt6::Test)
  set(names ${name})
  if(ARG_WM)
    add_test(NAME ${name}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/underwm.sh $<TARGET_FILE:${name}>)
    if(ARG_BARE_X)
      add_test(NAME ${name}_bare_x
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/underwm.sh --no-wm $<TARGET_FILE:${name}>)
      list(APPEND names ${name}_bare_x)
    endif()
    set_tests_properties(${names} PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(timeout ${VELONIS_TEST_TIMEOUT})
  if(name IN_LIST VELONIS_SLOW_TESTS)
    math(EXPR timeout "${VELONIS_TEST_TIMEOUT} * 2")
  endif()
  # QtTest kills a test function after its own watchdog (5 minutes by default), however long
  # ctest would wait: one slow function on a busy machine would fail the test. The watchdog gets
  # the test's whole time-out, so that ctest alone decides when a test has hung.
  math(EXPR timeout_ms "${timeout} * 1000")
  set_tests_properties(${names} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${timeout_ms};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1;ASAN_OPTIONS=detect_leaks=1"
    TIMEOUT ${timeout})
endfunction()
