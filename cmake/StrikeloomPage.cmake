# The page, built from web/ with npm into this build tree (page_folder),
# with web_stamp marking the build: included by src/main, for the Linux
# window and the Windows one alike.
set(web ${PROJECT_SOURCE_DIR}/web)
find_program(NPM npm REQUIRED)
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${web}/src/* ${web}/public/* ${web}/build/*)
file(GLOB web_top CONFIGURE_DEPENDS ${web}/*.html ${web}/*.json ${web}/*.ts ${web}/*.mjs ${web}/*.js ${web}/*.cjs)
set(web_stamp ${CMAKE_CURRENT_BINARY_DIR}/web-dist.stamp)
# Built into this build tree, so that trees built side by side and the
# page's own tests (web/dist) never write one folder.
set(page_folder ${CMAKE_CURRENT_BINARY_DIR}/page)
# The page's credit line shows the project's version: passed in, and a new
# version builds the page again.
set(page_version ${CMAKE_CURRENT_BINARY_DIR}/page-version.txt)
file(CONFIGURE OUTPUT ${page_version} CONTENT "${PROJECT_VERSION}\n")
add_custom_command(OUTPUT ${web_stamp}
  COMMAND ${CMAKE_COMMAND} -E env STRIKELOOM_VERSION=${PROJECT_VERSION}
    ${NPM} run build -- --outDir ${page_folder} --emptyOutDir
  COMMAND ${CMAKE_COMMAND} -E touch ${web_stamp}
  WORKING_DIRECTORY ${web}
  DEPENDS ${web_sources} ${web_top} ${page_version}
  COMMENT "Building the page (npm run build in web/)"
  USES_TERMINAL
  VERBATIM)
