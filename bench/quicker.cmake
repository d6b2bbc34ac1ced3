# The exact search behind the quicker route against the label-setting reference, on the networks
# of route_check: what it adds and what it costs in time.
add_executable(quicker_check ${CMAKE_CURRENT_LIST_DIR}/quicker_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/percentile.h ${CMAKE_CURRENT_LIST_DIR}/route_generated.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_networks.cpp ${CMAKE_CURRENT_LIST_DIR}/route_reference.cpp)
target_link_libraries(quicker_check PRIVATE pavex_request pavex_route pavex_gtfs
  pavex_gtfs_feed_generator pavex_netbuild pavex_network pavex_i18n pavex_warnings)
target_include_directories(quicker_check PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(quicker_check PRIVATE
  PAVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PAVEX_NETWORK_DIR="${PAVEX_NETWORK_DIR}")
add_dependencies(quicker_check valmont_network)
# In the test suite, the check on small shapes (one-way, through, walking, closed, circular,
# repeated, wrapping and connection-limited cases among them); without arguments it checks all.
add_test(NAME QuickerCheck.TheExactSearchMatchesTheReferenceOnSmallNetworks
  COMMAND quicker_check 40 valmont,one-way,one-way-pairs,through,perturbed-through,walks,change-links,closed-excluded,circular,repeated-stops,max-connections-0,mixed-a,wrapping-costs)
set_tests_properties(QuickerCheck.TheExactSearchMatchesTheReferenceOnSmallNetworks PROPERTIES
  ENVIRONMENT QUICKER_CHECK_THREADS=2)
