# The browser caller's build, included by the top CMakeLists.txt under emscripten's toolchain
# (scripts/build-web.sh makes build-web/): the caller's logic, the form codec, the callers'
# protocol, the cards' plain rules and the platform interfaces as they are built for the desktop,
# the web platform layer and the page. Its folder build-web/caller/ is what the game server
# serves at /caller/.

# nlohmann-json is header-only; the wasm build sees it alone, never the rest of /usr/include
# (glibc's headers would come with it).
find_path(BANKO_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(banko_json_include ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${banko_json_include})
file(CREATE_LINK ${BANKO_NLOHMANN_DIR}/nlohmann ${banko_json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${banko_json_include})

# No C++ exceptions: the caller's logic throws none and asks its JSON parser for none, and a
# WebAssembly with emscripten's exceptions crosses into JavaScript at every call that might throw.
add_compile_definitions(JSON_NOEXCEPTION)

set(BANKO_WITH_QT OFF)
add_subdirectory(src/base)
add_subdirectory(src/form)
add_subdirectory(src/protocol)
add_subdirectory(src/cards)
add_subdirectory(src/platform)
add_subdirectory(src/caller)
if(BANKO_TESTS)
  add_subdirectory(tests/webcaller)
endif()
