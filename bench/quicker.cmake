# The exact search behind the quicker route against the label-setting reference, on the networks
# of route_check: what it adds and what it costs in time.
add_executable(quicker_check ${CMAKE_CURRENT_LIST_DIR}/quicker_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_generated.cpp ${CMAKE_CURRENT_LIST_DIR}/route_networks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_reference.cpp)
target_link_libraries(quicker_check PRIVATE pavex_request pavex_route pavex_gtfs
  pavex_gtfs_feed_generator pavex_netbuild pavex_network pavex_i18n pavex_warnings)
target_include_directories(quicker_check PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(quicker_check PRIVATE
  PAVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PAVEX_NETWORK_DIR="${PAVEX_NETWORK_DIR}")
add_dependencies(quicker_check valmont_network)
