# The Windows installer (packaging/windows/strikeloom.nsi.in), made with
# NSIS's makensis when it is installed: build/windows/strikeloom-VERSION-setup.exe.
find_program(STRIKELOOM_MAKENSIS makensis)
if(NOT STRIKELOOM_MAKENSIS)
  message(STATUS "makensis not found: no installer")
  return()
endif()
set(STRIKELOOM_INSTALLER ${PROJECT_BINARY_DIR}/strikeloom-${PROJECT_VERSION}-setup.exe)
set(STRIKELOOM_CONSOLE_EXE $<TARGET_FILE:strikeloom-console>)
set(STRIKELOOM_WINDOW_EXE $<TARGET_FILE:strikeloom>)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/strikeloom.nsi.in ${PROJECT_BINARY_DIR}/packaging/strikeloom.nsi.in
  @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging/strikeloom.nsi INPUT ${PROJECT_BINARY_DIR}/packaging/strikeloom.nsi.in)
add_custom_command(OUTPUT ${STRIKELOOM_INSTALLER}
  COMMAND ${STRIKELOOM_MAKENSIS} -V2 -NOCD ${PROJECT_BINARY_DIR}/packaging/strikeloom.nsi
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/strikeloom.nsi strikeloom-console strikeloom ${STRIKELOOM_WEBVIEW2_LOADER}
    ${PROJECT_SOURCE_DIR}/LICENSE
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Making the installer")
add_custom_target(installer ALL DEPENDS ${STRIKELOOM_INSTALLER})
