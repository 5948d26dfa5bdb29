# STRIKELOOM_SANITIZE: "thread" (ThreadSanitizer) or "address" (AddressSanitizer
# with UndefinedBehaviorSanitizer), applied to everything in the build.
set(STRIKELOOM_SANITIZE "" CACHE STRING "Sanitizer build: thread, address or empty")
if(STRIKELOOM_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=thread)
elseif(STRIKELOOM_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT STRIKELOOM_SANITIZE STREQUAL "")
  message(FATAL_ERROR "STRIKELOOM_SANITIZE must be thread, address or empty")
endif()

# The fuzzing build instruments everything for coverage; the fuzz target links
# libFuzzer itself.
if(STRIKELOOM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "STRIKELOOM_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
