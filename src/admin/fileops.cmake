# The database file operations (save as, repair, rename, restore) and their dialogs.
target_sources(velonis_admin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fileopsinstall.cpp)
