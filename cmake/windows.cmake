# The Windows programs kv570.exe and kv570-tool.exe, cross-built with
# mingw-w64 (cmake/mingw-w64-x86_64.cmake), and their unit tests, run under
# wine by tools/scripts/test-windows.sh. The same sources as on Linux, with
# src/platform/windows in place of src/platform/posix; the radio simulator
# stays a Linux program.

# Static: the .exe files need no DLL beside them.
add_link_options(-static)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The header-only libraries of the build machine, reached through links in
# the build folder so that none of its system headers come before mingw's.
find_path(KV570_JSON_INCLUDE_DIR nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(KV570_CLI11_INCLUDE_DIR CLI/CLI.hpp NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(KV570_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${KV570_HOST_HEADERS})
file(CREATE_LINK ${KV570_JSON_INCLUDE_DIR}/nlohmann ${KV570_HOST_HEADERS}/nlohmann SYMBOLIC)
file(CREATE_LINK ${KV570_CLI11_INCLUDE_DIR}/CLI ${KV570_HOST_HEADERS}/CLI SYMBOLIC)

file(GLOB_RECURSE KV570_LIBRARY_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER KV570_LIBRARY_SOURCES EXCLUDE REGEX "src/(app/main\\.cpp|platform/posix/)")
add_library(kv570core STATIC ${KV570_LIBRARY_SOURCES})
target_include_directories(kv570core PUBLIC src)
target_include_directories(kv570core SYSTEM PUBLIC ${KV570_HOST_HEADERS})
target_link_libraries(kv570core PUBLIC winmm shlwapi)

add_executable(kv570 src/app/main.cpp)
target_link_libraries(kv570 PRIVATE kv570core)
# The console probe of the wine tests: runs kv570.exe in its console and
# reads the console's state back after it; not installed, so not in the zip.
add_executable(kv570-console-probe tests/wine/probe/console_probe.cpp)
file(GLOB KV570_TOOL_SOURCES CONFIGURE_DEPENDS tools/tool/*.cpp)
add_executable(kv570-tool ${KV570_TOOL_SOURCES})
target_link_libraries(kv570-tool PRIVATE kv570core)
target_compile_definitions(kv570-tool PRIVATE KV570_VERSION="${PROJECT_VERSION}")

# Unit tests: every test that is not about the POSIX platform, with the
# Windows platform's own, against googletest built from the sources Debian
# ships beside its headers (PREFIX/src/googletest).
get_filename_component(KV570_HOST_PREFIX ${KV570_JSON_INCLUDE_DIR} DIRECTORY)
find_path(KV570_GOOGLETEST_SOURCE_DIR googletest/include/gtest/gtest.h
          PATHS ${KV570_HOST_PREFIX}/src/googletest NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(KV570_GOOGLETEST_SOURCE_DIR)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KV570_GOOGLETEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL)
  # googletest is not held to this project's warning flags.
  foreach(library gtest gtest_main gmock gmock_main)
    target_compile_options(${library} PRIVATE -w)
  endforeach()

  file(GLOB KV570_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
  add_library(kv570_test_support STATIC ${KV570_TEST_SUPPORT_SOURCES})
  target_include_directories(kv570_test_support PUBLIC tests)
  target_link_libraries(kv570_test_support PUBLIC kv570core)

  file(GLOB_RECURSE KV570_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
  list(FILTER KV570_TEST_SOURCES EXCLUDE REGEX "tests/(bench|fuzz|e2e|wine|support|platform/posix)/")
  add_executable(kv570_tests ${KV570_TEST_SOURCES})
  target_include_directories(kv570_tests PRIVATE tests)
  target_link_libraries(kv570_tests PRIVATE kv570_test_support gtest gmock gtest_main)

  # One run of the whole program under the emulator (wine) the test script names.
  enable_testing()
  add_test(NAME kv570_tests COMMAND kv570_tests)
endif()

# The zip for technicians: cpack (or cmake --workflow --preset windows)
# makes kv570-VERSION-win64.zip with both programs, stripped, the
# technician's guide README.txt and LICENSE.txt, all at its top, so that the
# programs land in the folder it is unpacked into. Both texts with CR LF
# line ends, for Notepad.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE KV570_LICENSE_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REPLACE "\n" "\r\n" KV570_LICENSE_TEXT "${KV570_LICENSE_TEXT}")
file(WRITE ${CMAKE_BINARY_DIR}/LICENSE.txt "${KV570_LICENSE_TEXT}")
install(TARGETS kv570 kv570-tool RUNTIME DESTINATION .)
install(FILES doc/windows/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kv570)
set(CPACK_PACKAGE_FILE_NAME kv570-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
