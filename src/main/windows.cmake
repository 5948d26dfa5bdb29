# strikeloom.exe, the window program on Windows (src/app/win32/): the page
# built from web/ and packed into it as the Linux program packs it (kept as
# it is: the Windows build has no Brotli decoder), and WebView2's loader
# copied beside it, where the program loads it from.
include(StrikeloomEmbed)
include(StrikeloomPage)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
strikeloom_embed(OUTPUT ${generated}/page_files.cpp FUNCTION strikeloom::app::page_files
  FOLDERS ${page_folder} DEPENDS ${web_stamp} STORED)

# The scripts the Linux window injects (src/app/view/inject/), each written
# for either channel.
file(GLOB window_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/view/inject/*)
strikeloom_embed(OUTPUT ${generated}/window_scripts.cpp FUNCTION strikeloom::app::window_scripts
  FOLDERS ${PROJECT_SOURCE_DIR}/src/app/view/inject DEPENDS ${window_scripts} STORED)

# The program's name and version, as the Linux program has them.
configure_file(${PROJECT_SOURCE_DIR}/src/app/app_identity.h.in ${generated}/app/app_identity.h @ONLY)

add_executable(strikeloom WIN32 windows_main.cpp command_line.cpp ${generated}/page_files.cpp
  ${generated}/window_scripts.cpp)
strikeloom_view(strikeloom PRIVATE main/command_line.h app/view/page_files.h app/shell/remote_action.h)
target_include_directories(strikeloom PRIVATE ${generated})
target_link_libraries(strikeloom PRIVATE strikeloom::app_win32)
strikeloom_warnings(strikeloom)
add_custom_command(TARGET strikeloom POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${STRIKELOOM_WEBVIEW2_LOADER} $<TARGET_FILE_DIR:strikeloom>
  VERBATIM)
install(TARGETS strikeloom RUNTIME DESTINATION bin)
install(FILES ${STRIKELOOM_WEBVIEW2_LOADER} DESTINATION bin)
