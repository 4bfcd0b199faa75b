# Windows behaviour of the library, the C interface and the program, run
# under Wine: wide paths, the wide command line, UTF-8 on pipes, CRLF files,
# a store held by another process and output the system refuses. The
# program is started by the runner of the program's tests (cli/Process.h).
if(TARGET whatsnew)
  zelm_add_cli_test(windows_program_test SOURCES windows/WindowsProgramTest.cpp
    LIBS zelm_capi_test_support SQLite::SQLite3)
  target_include_directories(windows_program_test PRIVATE capi)
endif()
