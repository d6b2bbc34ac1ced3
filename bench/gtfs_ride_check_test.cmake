# cmake -DCLI=pavex-cli -DCHECK=gtfs_ride_check -DFEED=folder -DOUT=network -DCASE=name -P this
#
# The ride check's own judgement, on small feeds where it went wrong (CASE):
#
# walk_after_ride: from Orme, line 1 reaches Etang at 07:15 and a rider walks on to Digue
# (07:18); line 2 rides Orme to Digue itself, later (07:25), and only from there is Forge near
# enough to walk to; Grange is line 3's from Forge. A scan that let the walker's earlier arrival
# at Digue stand for the rider's missed the walk to Forge, and so every journey to Forge and
# Grange: the network's routes there were counted as routed with no journey.
#
# same_name_stations: two stations named Alma, "Alma (1, 2)" at line 1's start and "Alma (1, 3)"
# at its end, where line 3 leaves for Dune. Taking every Alma that line 1 serves as "Alma (1,
# 2)" let the scan start from both: Dune without a change (the network's route has one), the
# other Alma at once, and Bois and Cerf out of reach from "Alma (1, 3)".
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
set(must "fewest connections = true fewest transfers: [0-9]+ of [0-9]+ \\(100.0%\\)")
if(CASE STREQUAL "walk_after_ride")
  set(mustNot "no journey: Orme -> Forge" "no journey: Orme -> Grange")
elseif(CASE STREQUAL "same_name_stations")
  list(APPEND must "not routed though the timetable has a journey 0 " "100.0% within")
  set(mustNot "not routed: ")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
foreach(pattern IN LISTS must)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "missing: ${pattern}")
  endif()
endforeach()
foreach(pattern IN LISTS mustNot)
  if(out MATCHES "${pattern}")
    message(FATAL_ERROR "found: ${pattern}")
  endif()
endforeach()
