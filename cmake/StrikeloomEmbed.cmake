# strikeloom_embed(OUTPUT file.cpp FUNCTION ns::name FOLDERS dir[=prefix]...
#                  [DEPENDS file...])
# Generates file.cpp, which compiles every file under the folders into a
# table of Brotli-compressed files returned by ns::name() (see
# tools/embed/embed.cpp). DEPENDS lists what, when changed, packs it anew.
function(strikeloom_embed)
  cmake_parse_arguments(E "" "OUTPUT;FUNCTION" "FOLDERS;DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${E_OUTPUT}
    COMMAND strikeloom-embed ${E_OUTPUT} ${E_FUNCTION} ${E_FOLDERS}
    DEPENDS strikeloom-embed ${E_DEPENDS}
    COMMENT "Packing ${E_FUNCTION}"
    VERBATIM)
endfunction()
