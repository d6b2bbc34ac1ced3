# The vCard reader and the station tag parser. Seeds: the test address books.
if(TARGET pavex_pim)
  pavex_fuzz_target(fuzz_vcard ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_vcard.cpp
    CORPUS ${CMAKE_SOURCE_DIR}/tests/pim/cards
    LIBS pavex_pim)
endif()
