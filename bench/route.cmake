# Route search benchmarks: the search against its state before the speed work and against a
# label-setting reference, on the sample city, a tiled copy of it, a network at the limits and
# a city metro imported from a generated GTFS feed.
set(pavex_route_bench_common
  ${CMAKE_CURRENT_LIST_DIR}/route_generated.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_networks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_search_baseline.cpp)
foreach(target route_bench route_check)
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp ${pavex_route_bench_common})
  target_link_libraries(${target} PRIVATE pavex_request pavex_route pavex_gtfs
    pavex_gtfs_feed_generator pavex_netbuild pavex_network pavex_i18n benchmark::benchmark
    pavex_warnings)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE
    PAVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PAVEX_NETWORK_DIR="${PAVEX_NETWORK_DIR}")
  add_dependencies(${target} valmont_network)
endforeach()
# In the test suite, the check on the shapes that take seconds (every one-way, through, walking,
# edited, wrapping, long-ride and closed case among them); bench/route_check without arguments checks them
# all, the tiled city and the metro.
add_test(NAME RouteCheck.SmallNetworksGiveTheFirstVersionsRoutes
  COMMAND route_check 40 valmont,one-way,one-way-pairs,dense-crossings,mixed-a,perturbed-through,negative-waits-b,wrapping-costs,slow-lines,max-connections-0,max-connections-1,circular,repeated-stops,change-links,closed-excluded,medium-city)
set_tests_properties(RouteCheck.SmallNetworksGiveTheFirstVersionsRoutes PROPERTIES
  ENVIRONMENT ROUTE_CHECK_THREADS=2)
# What the search did per request, from the statistics it returns.
add_executable(route_profile ${CMAKE_CURRENT_LIST_DIR}/route_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_generated.cpp ${CMAKE_CURRENT_LIST_DIR}/route_networks.cpp)
target_link_libraries(route_profile PRIVATE pavex_route pavex_gtfs pavex_gtfs_feed_generator
  pavex_netbuild pavex_network pavex_i18n pavex_warnings)
target_include_directories(route_profile PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(route_profile PRIVATE
  PAVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PAVEX_NETWORK_DIR="${PAVEX_NETWORK_DIR}")
add_dependencies(route_profile valmont_network)
