# Tests of program parameters, company data and the sales registers.
velonis_add_test(test_admin_parpakiet SOURCES test_admin_parpakiet.cpp
  DEPS velonis_admin velonis_uitest)
velonis_add_test(test_admin_firma SOURCES test_admin_firma.cpp
  DEPS velonis_admin velonis_uitest)
velonis_add_test(test_admin_rejestr SOURCES test_admin_rejestr.cpp DEPS velonis_admin)
velonis_add_test(test_admin_parrejsp SOURCES test_admin_parrejsp.cpp
  DEPS velonis_admin velonis_uitest)
velonis_add_test(test_admin_krerejsp SOURCES test_admin_krerejsp.cpp
  DEPS velonis_admin velonis_uitest)
