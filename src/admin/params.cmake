# Program parameters, company data and the sales registers.
target_sources(velonis_admin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/paramsinstall.cpp)
