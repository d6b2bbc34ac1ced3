# The update download's answer handling: any outcome, status and body leaves the local file as it
# was or replaces it with a copy the reader loads. Seeds: a few answers of each kind.
if(TARGET pavex_update)
  pavex_fuzz_target(fuzz_update_answer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_update_answer.cpp
    CORPUS ${CMAKE_SOURCE_DIR}/fuzz/seeds/update
    LIBS pavex_update)
endif()
