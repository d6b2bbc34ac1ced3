# The network source reader and builder: whatever the JSON, a refusal with a message or a file
# that the network reader loads. Seeds: the shipped sources.
if(TARGET pavex_netbuild)
  set(pavex_source_seeds ${CMAKE_SOURCE_DIR}/data/networks)
  pavex_fuzz_target(fuzz_network_source ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_network_source.cpp
    CORPUS ${pavex_source_seeds}
    LIBS pavex_netbuild pavex_network)
endif()
# The GTFS table reader. Seeds: the test feeds.
if(TARGET pavex_gtfs)
  pavex_fuzz_target(fuzz_gtfs_csv ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_gtfs_csv.cpp
    CORPUS ${CMAKE_SOURCE_DIR}/tests/gtfs/feeds
    LIBS pavex_gtfs)
endif()
