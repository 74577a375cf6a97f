# Tests of the database file operations and their dialogs.
velonis_add_test(test_admin_fileops SOURCES test_admin_fileops.cpp fileopsfixture.h
  DEPS velonis_admin velonis_uitest)
velonis_add_test(test_admin_fileops_kills SOURCES test_admin_fileops_kills.cpp fileopsfixture.h
  DEPS velonis_admin velonis_uitest)
velonis_add_test(test_admin_dbdialogs SOURCES test_admin_dbdialogs.cpp fileopsfixture.h
  DEPS velonis_startup velonis_uitest)
