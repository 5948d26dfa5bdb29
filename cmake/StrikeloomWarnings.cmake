# Warnings on for the project's own targets; with STRIKELOOM_WERROR they fail
# the build.

function(strikeloom_warnings target)
  set(gcc12 "$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>")
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
    -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough
    # GCC 12 with optimisation reports -Wrestrict inside libstdc++'s
    # std::string when a string is assigned from a character pointer (GCC
    # bugs 105329 and 105651, gone in GCC 13): a false positive in the
    # library's code, not in ours.
    $<$<AND:${gcc12},$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>
    $<$<BOOL:${STRIKELOOM_WERROR}>:-Werror>)
endfunction()
