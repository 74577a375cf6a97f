# (sources of this group)
target_sources(velonis_dictionaries PRIVATE ${CMAKE_CURRENT_LIST_DIR}/more.cpp)
