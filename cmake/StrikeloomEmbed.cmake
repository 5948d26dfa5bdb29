# strikeloom_embed(OUTPUT file.cpp FUNCTION ns::name FOLDERS dir[=prefix]...
#                  [DEPENDS file...] [STORED])
# Generates file.cpp, which compiles every file under the folders into a
# table of Brotli-compressed files returned by ns::name() (see
# tools/embed/embed.cpp); STORED keeps them as they are (the Windows build
# has no Brotli decoder). DEPENDS lists what, when changed, packs it anew.
#
# The tool runs on the build machine: in a cross build (Windows) it is
# compiled there with the build machine's compiler, not with the target's.
if(CMAKE_CROSSCOMPILING AND NOT TARGET strikeloom-embed)
  find_program(STRIKELOOM_HOST_CXX NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(STRIKELOOM_EMBED_TOOL ${PROJECT_BINARY_DIR}/host/strikeloom-embed)
  add_custom_command(OUTPUT ${STRIKELOOM_EMBED_TOOL}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
    COMMAND ${STRIKELOOM_HOST_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tools/embed/embed.cpp
      -o ${STRIKELOOM_EMBED_TOOL} -lbrotlienc
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/embed/embed.cpp ${PROJECT_SOURCE_DIR}/tools/embed/mime_types.h
    COMMENT "Building strikeloom-embed for the build machine"
    VERBATIM)
  add_custom_target(strikeloom-embed-host DEPENDS ${STRIKELOOM_EMBED_TOOL})
elseif(NOT CMAKE_CROSSCOMPILING)
  set(STRIKELOOM_EMBED_TOOL strikeloom-embed)
endif()

function(strikeloom_embed)
  cmake_parse_arguments(E "STORED" "OUTPUT;FUNCTION" "FOLDERS;DEPENDS" ${ARGN})
  set(stored)
  if(E_STORED)
    set(stored --stored)
  endif()
  add_custom_command(OUTPUT ${E_OUTPUT}
    COMMAND ${STRIKELOOM_EMBED_TOOL} ${stored} ${E_OUTPUT} ${E_FUNCTION} ${E_FOLDERS}
    DEPENDS ${STRIKELOOM_EMBED_TOOL} ${E_DEPENDS}
    COMMENT "Packing ${E_FUNCTION}"
    VERBATIM)
endfunction()
