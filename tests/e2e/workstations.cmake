# Two processes saving into one register.
velonis_add_test(test_two_workstations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_two_workstations.cpp
  DEPS velonis_dravik)
target_compile_definitions(test_two_workstations PRIVATE
  VELONIS_SAVEDRIVER="$<TARGET_FILE:velonis-savedriver>")
add_dependencies(test_two_workstations velonis-savedriver)
