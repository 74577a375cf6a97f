# The printer seam: the printers the dialogs list and the device a job goes to.
target_sources(velonis_report PRIVATE ${CMAKE_CURRENT_LIST_DIR}/printers.cpp)
