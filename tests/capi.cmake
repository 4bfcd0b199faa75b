# Tests of the C interface (zelmwhatsnew/c.h), through the shared library as
# a host links it: every status, the runs in each unit, a host's calls, and
# displays that agree with the C++ interface on every example and fixture.
find_package(nlohmann_json 3.10 REQUIRED)
add_library(zelm_capi_test_support STATIC capi/CApiSupport.cpp)
target_link_libraries(zelm_capi_test_support PUBLIC zelmwhatsnew zelm_test_support
                      PRIVATE nlohmann_json::nlohmann_json zelm_warnings)

zelm_add_test(capi_tests
  SOURCES capi/StatusTest.cpp capi/UnitsTest.cpp capi/HostTest.cpp capi/AgreementTest.cpp
          capi/HeldWritesTest.cpp capi/LoadReportTest.cpp
  LIBS zelm_capi_test_support utf8cpp)
target_compile_definitions(capi_tests PRIVATE ZELM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
                           ZELM_VERSION="${PROJECT_VERSION}")

# Its own program, since it replaces operator new.
zelm_add_test(capi_allocation_test SOURCES capi/AllocationTest.cpp LIBS zelm_capi_test_support)
target_compile_definitions(capi_allocation_test PRIVATE
                           ZELM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")

# The header is C99 on its own, pedantic and without warnings.
add_library(capi_header_alone OBJECT capi/HeaderAlone.c)
target_include_directories(capi_header_alone PRIVATE ${PROJECT_SOURCE_DIR}/zelmwhatsnew/include)
set_target_properties(capi_header_alone PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON
                      C_EXTENSIONS OFF)
target_compile_options(capi_header_alone PRIVATE -pedantic -Wall -Wextra -Werror)

# The C example host in the tree, run twice on one state file: the second
# run shows nothing new.
add_executable(whatsnew_c_host ${PROJECT_SOURCE_DIR}/examples/c-host/main.c)
target_link_libraries(whatsnew_c_host PRIVATE zelmwhatsnew)
set_target_properties(whatsnew_c_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON
                      C_EXTENSIONS OFF)
target_compile_options(whatsnew_c_host PRIVATE -pedantic -Wall -Wextra -Werror)
if(ZELM_SANITIZE OR ZELM_BUILD_FUZZ)
  # The library is C++: its sanitized code needs the C++ parts of the
  # sanitizers' runtime, which the C driver leaves out.
  set_target_properties(whatsnew_c_host PROPERTIES LINKER_LANGUAGE CXX)
endif()
add_test(NAME capi_c_host_twice
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/capi/run_host_twice.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/capi_c_host ${PROJECT_SOURCE_DIR}/examples/WhatsNew.csv
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:whatsnew_c_host>)
if(WIN32)
  set_tests_properties(capi_c_host_twice PROPERTIES ENVIRONMENT ZELM_HOST_TEXT_MODE=crlf)
endif()
