# What is installed beside the two programs (desktop entry, icons, metadata, manual pages,
# completion, documents) and the Debian package made from it:
#   cmake --build BUILD --target deb      (./run package does it in a build of its own)

# The licence has not been chosen yet: the metadata says so in AppStream's words, the copyright
# file in Debian's. Change both together.
set(PAVEX_LICENSE LicenseRef-proprietary)

install(FILES ${CMAKE_SOURCE_DIR}/src/resources/pavex.desktop
        DESTINATION share/applications RENAME ${PAVEX_APP_ID}.desktop)
install(FILES ${CMAKE_SOURCE_DIR}/src/resources/pavex.svg
        DESTINATION share/icons/hicolor/scalable/apps)
# Rendered from pavex.svg (rsvg-convert -w N -h N), for the desktops that want pixels.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}/pavex.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

execute_process(COMMAND date -u -R -d ${PAVEX_RELEASE_DATE}
  OUTPUT_VARIABLE PAVEX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
set(pavex_metainfo ${CMAKE_BINARY_DIR}/data/${PAVEX_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/metainfo/${PAVEX_APP_ID}.metainfo.xml.in ${pavex_metainfo}
  @ONLY)
install(FILES ${pavex_metainfo} DESTINATION share/metainfo)

install(FILES ${CMAKE_SOURCE_DIR}/data/completion/pavex-cli
        DESTINATION share/bash-completion/completions)

install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright
              ${CMAKE_SOURCE_DIR}/docs/json-output.md
              ${CMAKE_SOURCE_DIR}/docs/network-source.md
              ${CMAKE_SOURCE_DIR}/docs/gtfs-import.md
              ${CMAKE_SOURCE_DIR}/docs/update-server.md
              ${CMAKE_SOURCE_DIR}/docs/contacts.md
        DESTINATION share/doc/pavex)

# Compressed files are made with gzip -9n: no name or time inside, so the same input gives the
# same bytes.
set(pavex_packaged_files)
function(pavex_gzip output)
  cmake_parse_arguments(ARG "" "" "COMMAND;DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "${ARG_COMMAND} | gzip -9n > \"${output}\""
    DEPENDS ${ARG_DEPENDS}
    VERBATIM)
  set(pavex_packaged_files ${pavex_packaged_files} ${output} PARENT_SCOPE)
endfunction()

configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/data/changelog
  @ONLY)
pavex_gzip(${CMAKE_BINARY_DIR}/data/changelog.gz
  COMMAND "cat \"${CMAKE_BINARY_DIR}/data/changelog\""
  DEPENDS ${CMAKE_BINARY_DIR}/data/changelog)
install(FILES ${CMAKE_BINARY_DIR}/data/changelog.gz DESTINATION share/doc/pavex)

# The manual pages, from their scdoc sources; without scdoc the build goes on without them.
find_program(PAVEX_SCDOC scdoc)
if(PAVEX_SCDOC)
  foreach(page pavex pavex-cli)
    set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.1.scd)
    set(output ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
    pavex_gzip(${output} COMMAND "\"${PAVEX_SCDOC}\" < \"${source}\"" DEPENDS ${source})
    install(FILES ${output} DESTINATION share/man/man1)
  endforeach()
else()
  message(STATUS "scdoc not found: the manual pages are not built (apt-get install scdoc)")
endif()
add_custom_target(pavex_data_files ALL DEPENDS ${pavex_packaged_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pavex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The paveX developers")
set(CPACK_PACKAGE_CONTACT "The paveX developers <comments@pavex.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline subway and city-transit route calculator")
set(CPACK_PACKAGE_DESCRIPTION
  "Load one city's network file, name a departure and an arrival, pick a day
and an hour, and get two routes at once: the shortest one and the one with
the fewest connections, with the lines, directions, changes and walks, and
about how many minutes. The interface comes in 29 languages; the sample city
Valmont is included.

pavex is the desktop program; pavex-cli prints routes as text or as JSON for
scripts, builds network files from a readable source or a GTFS feed, and
serves network files to the update download.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://pavex.example.org)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binaries link, as dpkg-shlibdeps finds them, and the fonts that the
# program reads from their files: DejaVu Sans, then Loma for Thai and Noto Sans CJK.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-tlwg-loma-otf, fonts-noto-cjk")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# Builds what the package holds, not the tests and benchmarks, then the package. A build made
# for it sets CMAKE_SKIP_INSTALL_ALL_DEPENDENCY, so that CPack does not build everything first.
set(pavex_package_targets pavex-cli valmont_network pavex_data_files)
if(PAVEX_GUI)
  list(APPEND pavex_package_targets pavex)
endif()
add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Making the Debian package"
  VERBATIM)
add_dependencies(deb ${pavex_package_targets})
