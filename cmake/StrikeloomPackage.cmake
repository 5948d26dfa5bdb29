# The Debian package, strikeloom_<version>-<revision>_amd64.deb: CPack's DEB
# generator packs what the install rules install under /usr, with the
# dependencies computed by dpkg-shlibdeps from the binaries. tools/package.sh
# builds the release tree and makes it. Beside the package this adds the
# manual pages to the ordinary install.
if(STRIKELOOM_ENGINE_ONLY)
  return()
endif()
include(GNUInstallDirs)

set(package_source ${PROJECT_SOURCE_DIR}/packaging/debian)
set(package_build ${PROJECT_BINARY_DIR}/packaging)

# The package's version: the project's version and the Debian revision of the
# top entry of the Debian changelog, which must be for this version.
file(STRINGS ${package_source}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^strikeloom \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: the first line names no version: ${changelog_top}")
endif()
set(STRIKELOOM_DEB_UPSTREAM ${CMAKE_MATCH_1})
set(STRIKELOOM_DEB_REVISION ${CMAKE_MATCH_2})

# Manual pages and Debian's documents, compressed as Debian keeps them
# (gzip -9n: no name or time stamp inside, so the same input gives the same
# bytes).
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(page strikeloom strikeloom-console)
  configure_file(${PROJECT_SOURCE_DIR}/data/man/${page}.1.in ${package_build}/${page}.1 @ONLY)
  list(APPEND compressed ${package_build}/${page}.1.gz)
endforeach()
configure_file(${package_source}/changelog ${package_build}/changelog.Debian COPYONLY)
list(APPEND compressed ${package_build}/changelog.Debian.gz)
foreach(file ${compressed})
  string(REGEX REPLACE "\\.gz$" "" plain ${file})
  add_custom_command(OUTPUT ${file}
    COMMAND ${GZIP} -9 -n -k -f ${plain}
    DEPENDS ${plain}
    VERBATIM)
endforeach()
add_custom_target(strikeloom_package_documents ALL DEPENDS ${compressed})

install(FILES ${package_build}/strikeloom.1.gz ${package_build}/strikeloom-console.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's own documents go only into the package.
install(FILES ${package_source}/copyright ${package_build}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/strikeloom
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${package_source}/lintian-overrides RENAME strikeloom
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME strikeloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Strikeloom developers")
set(CPACK_PACKAGE_CONTACT "The Strikeloom developers <developers@strikeloom.app>")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The ordinary install, then the component with Debian's documents.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
# Stripped as dh_strip strips (CPack's own stripping keeps .comment and .note).
find_program(STRIP_PROGRAM NAMES strip REQUIRED)
set(CPACK_PRE_BUILD_SCRIPTS ${package_build}/package-strip.cmake)
file(CONFIGURE OUTPUT ${package_build}/package-strip.cmake CONTENT [[
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${files})
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK "${file}")
    execute_process(COMMAND "@STRIP_PROGRAM@" --remove-section=.comment --remove-section=.note "${file}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
]] @ONLY)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${STRIKELOOM_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "auto-clicker with an exact cadence")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Strikeloom presses and releases a mouse button, or a keyboard key, over and
over at the cadence you set: a rate per second, minute, hour or longer, or a
fixed delay. The clicks keep an absolute schedule, so timing errors never add
up over a run. A global hotkey starts and stops it from any application; a
run ends by itself after a number of clicks or a time, or when the mouse
cursor is thrown into a screen corner.
.
The package holds the program, with its settings page in a WebKitGTK window,
and strikeloom-console, which drives the click engine from standard input.
It runs on X11 and on Wayland desktops. On Wayland it clicks and types
through the kernel's input (/dev/uinput, which the package's udev rule opens
to the user of the local session) and reads the hotkey from the keyboards
(for members of the input group); the cursor failsafes need X11.")

# cpack refuses to make a package whose changelog does not match the version.
set(CPACK_PROJECT_CONFIG_FILE ${package_build}/package-check.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT "@STRIKELOOM_DEB_UPSTREAM@" STREQUAL "@PROJECT_VERSION@")
  message(FATAL_ERROR "packaging/debian/changelog: the top entry is for @STRIKELOOM_DEB_UPSTREAM@, "
    "the project's version is @PROJECT_VERSION@: add an entry for @PROJECT_VERSION@-1")
endif()
]] @ONLY)

include(CPack)
