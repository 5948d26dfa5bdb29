# Layering: each library sees only the parts of src/ it builds on. A view is
# a folder in the build tree with links to those parts (folders or single
# headers), under the names they are included by ("engine/engine.h"). The
# libraries' include directories are views, never src/ itself, so an include
# across the layers (the engine reaching for the hotkey, the window for an
# X11 header) fails to build. The tests and benchmarks may reach inside and
# see the whole of src/.

# strikeloom_view(TARGET SCOPE ENTRY...): makes the view of TARGET from the
# entries under src/ and adds it to TARGET's include directories in SCOPE
# (PUBLIC, PRIVATE or INTERFACE).
function(strikeloom_view target scope)
  set(view ${CMAKE_BINARY_DIR}/views/${target})
  # Made afresh at every configure, so a view never keeps an entry it lost.
  file(REMOVE_RECURSE ${view})
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${entry})
      message(FATAL_ERROR "the view of ${target} names src/${entry}, which does not exist")
    endif()
    get_filename_component(parent ${view}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${entry} ${view}/${entry} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${view})
endfunction()
