add_library(pavex_gtfs_feed_generator STATIC ${CMAKE_CURRENT_LIST_DIR}/gtfs_feed_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtfs_shapes_feed.cpp)
target_link_libraries(pavex_gtfs_feed_generator PRIVATE pavex_warnings)
add_executable(gtfs_feed_generator ${CMAKE_CURRENT_LIST_DIR}/gtfs_feed_generator_main.cpp)
target_link_libraries(gtfs_feed_generator PRIVATE pavex_gtfs_feed_generator pavex_warnings)
add_executable(bench_gtfs_import ${CMAKE_CURRENT_LIST_DIR}/gtfs_import_bench.cpp)
target_link_libraries(bench_gtfs_import PRIVATE pavex_gtfs pavex_gtfs_feed_generator benchmark::benchmark
  pavex_warnings)
# The routes of an imported network ridden on the feed's own timetable (see its first lines).
add_executable(gtfs_ride_check ${CMAKE_CURRENT_LIST_DIR}/gtfs_ride_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/percentile.h)
target_link_libraries(gtfs_ride_check PRIVATE pavex_gtfs pavex_route pavex_network pavex_i18n
  pavex_warnings)
target_include_directories(gtfs_ride_check PRIVATE ${CMAKE_SOURCE_DIR}/src)
# The check's own judgement, on feeds where it went wrong (see the script).
foreach(case walk_after_ride:AWalkOnFollowsARideThatArrivesAfterAWalker
    same_name_stations:AStationOfAToldApartNameIsTheOneWhoseLinesItServesMost)
  string(REPLACE ":" ";" parts ${case})
  list(GET parts 0 feed)
  list(GET parts 1 name)
  add_test(NAME GtfsRideCheck.${name}
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:pavex-cli> -DCHECK=$<TARGET_FILE:gtfs_ride_check>
    -DFEED=${CMAKE_SOURCE_DIR}/tests/gtfs/feeds/${feed} -DCASE=${feed}
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/${feed}.pdb -P ${CMAKE_CURRENT_LIST_DIR}/gtfs_ride_check_test.cmake)
endforeach()
