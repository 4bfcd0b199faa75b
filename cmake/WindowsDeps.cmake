# The cross build for Windows: builds once, into the build folder, what Debian
# ships no Windows build of (scripts/build-windows-deps.sh), points the find
# calls at it, and sets up Wine to run the tests.
set(ZELM_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps)
set(deps_script ${CMAKE_SOURCE_DIR}/scripts/build-windows-deps.sh)
file(SHA256 ${deps_script} deps_hash)
set(deps_stamp ${ZELM_WINDOWS_DEPS}/.built)
if(EXISTS ${deps_stamp})
  file(READ ${deps_stamp} built_hash)
endif()
if(NOT built_hash STREQUAL deps_hash)
  message(STATUS "Building the Windows dependencies into ${ZELM_WINDOWS_DEPS}")
  execute_process(COMMAND ${deps_script} ${ZELM_WINDOWS_DEPS} ${CMAKE_TOOLCHAIN_FILE}
                  RESULT_VARIABLE deps_result)
  if(NOT deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/build-windows-deps.sh failed (${deps_result})")
  endif()
  file(WRITE ${deps_stamp} ${deps_hash})
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${ZELM_WINDOWS_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${ZELM_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The MinGW runtime DLLs the programs and libraries load: shipped beside them
# in bin/ of the install tree, as a Windows host expects of a MinGW build.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "the MinGW runtime ${dll} is not found (${path})")
  endif()
  list(APPEND ZELM_MINGW_RUNTIME_DLLS ${path})
  get_filename_component(dir ${path} DIRECTORY)
  list(APPEND runtime_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES runtime_dirs)

find_program(ZELM_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(ZELM_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
             NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ZELM_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
list(JOIN runtime_dirs ";" runtime_path)
set(ZELM_WINEPATH "${CMAKE_BINARY_DIR};${runtime_path}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
               WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
