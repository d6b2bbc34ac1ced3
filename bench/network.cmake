if(TARGET pavex_netbuild)
  add_executable(bench_network_load ${CMAKE_CURRENT_LIST_DIR}/bench_network_load.cpp)
  target_link_libraries(bench_network_load PRIVATE pavex_network pavex_netbuild benchmark::benchmark pavex_warnings)
endif()
