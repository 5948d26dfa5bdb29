# What the Windows cross build takes from the build machine: nlohmann-json's
# headers (header-only, so the Debian package's serve) and GoogleTest built
# from the source Debian ships (/usr/src/googletest). The build machine's
# /usr/include cannot be put on the cross compiler's path whole: only the
# json headers are linked into a folder of the build tree.
set(json_include ${PROJECT_BINARY_DIR}/cross-include)
find_path(STRIKELOOM_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${STRIKELOOM_JSON_HEADERS}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

if(STRIKELOOM_TESTS)
  set(STRIKELOOM_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian's googletest package)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${STRIKELOOM_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
