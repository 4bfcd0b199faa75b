# The whatsnew program, one folder of tests per command, each folder one
# test program: the command's library in process and the program run as a
# process (WHATSNEW_BINARY). program/ holds what every command shares:
# usage, --version, inputs, messages and output that cannot be written;
# common/ the program's common library, the store of --state among it.
if(TARGET whatsnew)
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(SQLite3 REQUIRED)

  # zelm_add_cli_test(NAME SOURCES... [LIBS...] [TIMEOUT S]): a test program
  # of the whatsnew program's tests, which may run the program as a process.
  function(zelm_add_cli_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    set(timeout)
    if(ARG_TIMEOUT)
      set(timeout TIMEOUT ${ARG_TIMEOUT})
    endif()
    if(WIN32)
      set(process cli/ProcessWindows.cpp)
    else()
      set(process cli/ProcessPosix.cpp)
    endif()
    zelm_add_test(${name} SOURCES ${ARG_SOURCES} cli/CliSupport.cpp ${process}
      LIBS nlohmann_json::nlohmann_json ${ARG_LIBS} ${timeout})
    target_include_directories(${name} PRIVATE cli)
    add_dependencies(${name} whatsnew)
    target_compile_definitions(${name} PRIVATE
      WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>"
      ZELM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
      ZELM_VERSION="${PROJECT_VERSION}")
    if(ZELM_SANITIZE)
      target_compile_definitions(${name} PRIVATE ZELM_SANITIZED_BUILD)
    endif()
  endfunction()

  # The helpers that start, kill and time the program and read its store
  # back with SQLite's own checks.
  set(ZELM_CLI_DURABILITY cli/DurabilitySupport.cpp)

  zelm_add_cli_test(cli_whatsnew_program_test
    SOURCES cli/program/WhatsnewProgramTest.cpp cli/program/InputsAndMessagesTest.cpp
            cli/program/ProgramTextsTest.cpp cli/program/ProjectFileTest.cpp)

  # The store of --state under killed and concurrent writers and on odd
  # files, linked from the program's common folder so that a test can kill
  # a writer right after a Set; host profiles no integrator meant to write.
  zelm_add_cli_test(cli_whatsnew_common_test
    SOURCES cli/common/JsonTest.cpp cli/common/Utf8Test.cpp cli/common/StoreFileTest.cpp
            cli/common/StoreKillTest.cpp cli/common/ProjectFileSearchTest.cpp
            cli/common/HostileProfileTest.cpp ${ZELM_CLI_DURABILITY}
    LIBS whatsnew_common SQLite::SQLite3)

  # validate and console: the library's registered command, and validate on
  # paths that are no regular files (folders, FIFOs, unreadable files).
  zelm_add_cli_test(cli_whatsnew_validate_test
    SOURCES cli/validate/ValidateProgramTest.cpp cli/validate/ValidateOddFileTest.cpp
            ${ZELM_CLI_DURABILITY}
    LIBS SQLite::SQLite3)

  # render: its formats in process; the program on the fixtures and the
  # example file (a pinned ansi output and every drawn format under every
  # example profile: a render that never ends fails at the timeout); one
  # render as one transaction of its store.
  zelm_add_cli_test(cli_whatsnew_render_test
    SOURCES cli/render/RenderFormatsTest.cpp cli/render/RenderProgramTest.cpp
            cli/render/ExampleRenderTest.cpp cli/render/RenderTransactionTest.cpp
            cli/render/RenderOutputTest.cpp
            ${ZELM_CLI_DURABILITY}
    LIBS whatsnew_render SQLite::SQLite3 TIMEOUT 120)

  zelm_add_cli_test(cli_whatsnew_inspect_test SOURCES cli/inspect/InspectProgramTest.cpp)

  # completion and man: the scripts and the page written from the program's
  # command tree, checked against its --help; bash runs its script.
  zelm_add_cli_test(cli_whatsnew_shell_test SOURCES cli/shell/ShellProgramTest.cpp)

  # lint: its rules in process, some pinned on fixtures of their own, and
  # the program's reports, formats and exit status.
  zelm_add_cli_test(cli_whatsnew_lint_test
    SOURCES cli/lint/LintTest.cpp cli/lint/LintSeparatorPinTest.cpp cli/lint/LintProgramTest.cpp
            cli/lint/LintBaselineTest.cpp cli/lint/LintFixTest.cpp cli/lint/LintFixProgramTest.cpp
            cli/lint/LintOrderTest.cpp cli/lint/LintLongRowTest.cpp cli/lint/LintLayoutTest.cpp
    LIBS whatsnew_lint)

  # diff: the similarity of messages in process, the program on its
  # fixtures, and pairings and the report of a removal pinned on fixtures of
  # their own.
  zelm_add_cli_test(cli_whatsnew_diff_test
    SOURCES cli/diff/DiffTest.cpp cli/diff/SimilarityTest.cpp cli/diff/DiffPairingPinTest.cpp
    LIBS whatsnew_diff)

  # publish: its pieces and its notes of a fixture in process, the program
  # as a process, and its outputs read back by the parsers a web site uses:
  # CommonMark, HTML5 in strict mode and Atom, from Debian's python3 (the
  # packages python3-commonmark, python3-html5lib and python3-feedparser).
  zelm_add_cli_test(cli_whatsnew_publish_test
    SOURCES cli/publish/ReleasesTest.cpp cli/publish/PublishTest.cpp
            cli/publish/PublishOutputTest.cpp LIBS whatsnew_publish)
  # The Windows program is not run by the Linux python3.
  if(NOT WIN32)
    add_test(NAME cli.PublishedNotesParse
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/cli/publish/parse_published.py
                     --whatsnew $<TARGET_FILE:whatsnew>
                     --fixtures ${ZELM_FIXTURES_DIR}/publish
                     --examples ${PROJECT_SOURCE_DIR}/examples)
  endif()
endif()
