# Scanning a paper document into a picture file (dlgScaner over the SANE layer).
target_sources(velonis_master_data PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dlgscaner.cpp)
target_link_libraries(velonis_master_data PUBLIC velonis_scan)
