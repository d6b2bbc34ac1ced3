# Route search benchmarks: the search against its state before the speed work and against a
# label-setting reference, on the sample city, a tiled copy of it and a network at the limits.
set(pavex_route_bench_common
  ${CMAKE_CURRENT_LIST_DIR}/route_generated.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_networks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_search_baseline.cpp)
foreach(target route_bench route_check)
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp ${pavex_route_bench_common})
  target_link_libraries(${target} PRIVATE pavex_route pavex_netbuild pavex_network pavex_i18n
    benchmark::benchmark pavex_warnings)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE
    PAVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PAVEX_NETWORK_DIR="${PAVEX_NETWORK_DIR}")
  add_dependencies(${target} valmont_network)
endforeach()
