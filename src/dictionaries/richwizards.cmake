# The rich-text editor, the document footers and the price and VAT rate change wizards.
target_sources(velonis_dictionaries PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/richbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sloswsds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kreatorrules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kreator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kreceny.cpp
  ${CMAKE_CURRENT_LIST_DIR}/krevat.cpp)
# The price wizard reads discount groups as the product editor does.
target_link_libraries(velonis_dictionaries PUBLIC velonis_master_data)
