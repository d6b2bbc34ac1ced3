# The network reader: whatever the bytes, a clear refusal or a sound model, never a read outside
# the image. Seeds: the small files in seeds/network and the sample city, collected at build time.
set(pavex_network_seeds ${CMAKE_CURRENT_BINARY_DIR}/network_reader.seeds)
pavex_fuzz_target(fuzz_network_reader LIBS pavex_network CORPUS ${pavex_network_seeds})
file(GLOB pavex_network_seed_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/seeds/network/*)
add_custom_target(network_reader_seeds ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${pavex_network_seeds}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${pavex_network_seed_files} ${pavex_network_seeds}
  DEPENDS ${pavex_network_seed_files})
add_dependencies(network_reader_seeds valmont_network)
add_custom_command(TARGET network_reader_seeds POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PAVEX_NETWORK_DIR}/valmont.pdb ${pavex_network_seeds}/valmont.pdb)
if(PAVEX_FUZZ)
  add_dependencies(pavex_fuzzers network_reader_seeds)
endif()
