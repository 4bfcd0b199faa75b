# GoogleTest and GoogleMock built for this build's compiler and standard
# library (scripts/build-googletest.sh), into the build folder, once; the
# find_package(GTest) that follows finds them before the system's.
set(ZELM_GOOGLETEST_PREFIX ${CMAKE_BINARY_DIR}/googletest)
set(googletest_script ${PROJECT_SOURCE_DIR}/scripts/build-googletest.sh)
file(SHA256 ${googletest_script} googletest_hash)
string(SHA256 googletest_stamp
       "${googletest_hash};${CMAKE_C_COMPILER};${CMAKE_CXX_COMPILER};${CMAKE_CXX_FLAGS}")
set(googletest_stamp_file ${ZELM_GOOGLETEST_PREFIX}/.built)
set(googletest_built "")
if(EXISTS ${googletest_stamp_file})
  file(READ ${googletest_stamp_file} googletest_built)
endif()
if(NOT googletest_built STREQUAL googletest_stamp)
  message(STATUS "Building GoogleTest into ${ZELM_GOOGLETEST_PREFIX}")
  execute_process(COMMAND ${googletest_script} ${ZELM_GOOGLETEST_PREFIX} ${CMAKE_C_COMPILER}
                          ${CMAKE_CXX_COMPILER} "${CMAKE_CXX_FLAGS}"
                  RESULT_VARIABLE googletest_result)
  if(NOT googletest_result EQUAL 0)
    message(FATAL_ERROR "scripts/build-googletest.sh failed (${googletest_result})")
  endif()
  file(WRITE ${googletest_stamp_file} ${googletest_stamp})
endif()
set(GTest_DIR ${ZELM_GOOGLETEST_PREFIX}/lib/cmake/GTest CACHE PATH
    "GoogleTest built for this build's standard library" FORCE)
