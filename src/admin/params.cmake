# Program parameters, company data and the sales registers.
target_sources(velonis_admin PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/paramsinstall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rejestr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgparpakiet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgbazafirma.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgparrejsp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/krerejsp.cpp)
