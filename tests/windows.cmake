# Windows behaviour of the library, the C interface and the program, run
# under Wine: wide paths, the wide command line, UTF-8 on pipes, CRLF files,
# a store held by another process and output the system refuses.
if(TARGET whatsnew)
  find_package(SQLite3 REQUIRED)
  zelm_add_test(windows_program_test SOURCES windows/WindowsProgramTest.cpp
    LIBS zelm_capi_test_support SQLite::SQLite3)
  target_include_directories(windows_program_test PRIVATE capi)
  add_dependencies(windows_program_test whatsnew)
  target_compile_definitions(windows_program_test PRIVATE
    WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>" ZELM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
endif()
