# The opening of databases, the login, the current user and the user administration, with the
# rights and the automatic refresh and period services they use.
target_sources(velonis_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autorefresh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/periods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logindialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/basecheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/baselist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shortlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/useradmin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgbazauzyt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgbazadostep.cpp)
