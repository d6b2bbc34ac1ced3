# cmake -DCLI=pavex-cli -DCHECK=gtfs_ride_check -DFEED=folder -DOUT=network -P this file
#
# The ride check's own scan, on tests/gtfs/feeds/walk_after_ride: from Orme, line 1 reaches
# Etang at 07:15 and a rider walks on to Digue (07:18); line 2 rides Orme to Digue itself, later
# (07:25), and only from there is Forge near enough to walk to; Grange is line 3's from Forge.
# A scan that let the walker's earlier arrival at Digue stand for the rider's missed the walk to
# Forge, and so every journey to Forge and Grange: the network's routes there (no change, then
# one) were counted as routed with no journey, and the fewest transfers as unknown.
execute_process(COMMAND ${CLI} import-gtfs ${FEED} ${OUT} --quiet RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "import failed: ${rc}")
endif()
execute_process(COMMAND ${CHECK} ${FEED} ${OUT} --day wed --hour 7 --pairs 200 --seed 1 --verbose
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the ride check failed: ${rc}")
endif()
foreach(to Forge Grange)
  if(out MATCHES "no journey: Orme -> ${to}")
    message(FATAL_ERROR "the scan found no journey from Orme to ${to}")
  endif()
endforeach()
if(NOT out MATCHES "fewest connections = true fewest transfers: [0-9]+ of [0-9]+ \\(100.0%\\)")
  message(FATAL_ERROR "the fewest-connections routes differ from the fewest transfers")
endif()
