# Start-up services of the core: single instance, help files, window size, splash, about, support mail.
find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(velonis_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/startservices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about.cpp
  ${CMAKE_CURRENT_LIST_DIR}/supportmail.cpp)
# The single-instance guard talks to the running copy over a local socket.
target_link_libraries(velonis_core PUBLIC Qt6::Network)
# The program's icon (also installed for the desktop as velonis-vat.svg).
qt_add_resources(velonis_core velonis_core_startup
  PREFIX /velonis
  BASE ${CMAKE_CURRENT_LIST_DIR}/resources
  FILES ${CMAKE_CURRENT_LIST_DIR}/resources/velonis-vat.svg)
