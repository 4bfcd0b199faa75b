# The module's console command, and the whatsnew program run as a process
# (its process runner, CliSupport.cpp, is POSIX's; the Windows build runs the
# program in windows/).
zelm_add_test(cli_validate_command_test SOURCES cli/ValidateCommandTest.cpp
  LIBS zelmwhatsnew_internal)

if(TARGET whatsnew AND NOT WIN32)
  find_package(nlohmann_json 3.10 REQUIRED)
  zelm_add_test(cli_whatsnew_program_test
    SOURCES cli/WhatsnewProgramTest.cpp cli/InputsAndMessagesTest.cpp cli/CliSupport.cpp
    LIBS nlohmann_json::nlohmann_json)
  add_dependencies(cli_whatsnew_program_test whatsnew)
  target_compile_definitions(cli_whatsnew_program_test PRIVATE
    WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>"
    ZELM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
    ZELM_VERSION="${PROJECT_VERSION}")
endif()

# The folders of the whatsnew program: each folder's library with its
# tests, in process (diff's also run the program on its fixtures).
if(TARGET whatsnew)
  zelm_add_test(cli_whatsnew_common_test SOURCES cli/common/JsonTest.cpp cli/common/Utf8Test.cpp
    LIBS whatsnew_common)
  zelm_add_test(cli_whatsnew_render_test SOURCES cli/render/RenderFormatsTest.cpp
    LIBS whatsnew_render)
  zelm_add_test(cli_whatsnew_lint_test SOURCES cli/lint/LintTest.cpp LIBS whatsnew_lint)
  target_compile_definitions(cli_whatsnew_lint_test PRIVATE
    ZELM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
endif()
if(TARGET whatsnew AND NOT WIN32)
  # diff as a process on its fixtures, and its similarity of messages.
  zelm_add_test(cli_whatsnew_diff_test
    SOURCES cli/diff/DiffTest.cpp cli/diff/SimilarityTest.cpp cli/CliSupport.cpp
    LIBS whatsnew_diff)
  target_include_directories(cli_whatsnew_diff_test PRIVATE cli)
  add_dependencies(cli_whatsnew_diff_test whatsnew)
  target_compile_definitions(cli_whatsnew_diff_test PRIVATE
    WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>")
endif()

# The example file rendered by the program: a pinned ansi output and every
# drawn format under every example profile. A render that never ends fails
# at the timeout.
if(TARGET whatsnew AND NOT WIN32)
  zelm_add_test(cli_whatsnew_example_render_test
    SOURCES cli/render/ExampleRenderTest.cpp cli/CliSupport.cpp TIMEOUT 120)
  target_include_directories(cli_whatsnew_example_render_test PRIVATE cli)
  add_dependencies(cli_whatsnew_example_render_test whatsnew)
  target_compile_definitions(cli_whatsnew_example_render_test PRIVATE
    WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>"
    ZELM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
endif()

# whatsnew diff as a process: pairings and the report of a removal pinned on
# fixtures of their own.
if(TARGET whatsnew AND NOT WIN32)
  find_package(nlohmann_json 3.10 REQUIRED)
  zelm_add_test(cli_whatsnew_diff_pin_test
    SOURCES cli/diff/DiffPairingPinTest.cpp cli/CliSupport.cpp LIBS nlohmann_json::nlohmann_json)
  target_include_directories(cli_whatsnew_diff_pin_test PRIVATE cli)
  add_dependencies(cli_whatsnew_diff_pin_test whatsnew)
  target_compile_definitions(cli_whatsnew_diff_pin_test PRIVATE
    WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>")
endif()

# lint's rules pinned on fixtures of their own, in process.
if(TARGET whatsnew)
  zelm_add_test(cli_whatsnew_lint_pin_test SOURCES cli/lint/LintSeparatorPinTest.cpp
    LIBS whatsnew_lint)
endif()

# publish: its pieces and its notes of a fixture in process, the program as
# a process, and its outputs read back by the parsers a web site uses:
# CommonMark, HTML5 in strict mode and Atom, from Debian's python3 (the
# packages python3-commonmark, python3-html5lib and python3-feedparser).
if(TARGET whatsnew AND NOT WIN32)
  zelm_add_test(cli_whatsnew_publish_test
    SOURCES cli/publish/ReleasesTest.cpp cli/publish/PublishTest.cpp cli/CliSupport.cpp
    LIBS whatsnew_publish nlohmann_json::nlohmann_json)
  target_include_directories(cli_whatsnew_publish_test PRIVATE cli)
  add_dependencies(cli_whatsnew_publish_test whatsnew)
  target_compile_definitions(cli_whatsnew_publish_test PRIVATE
    WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>")
  add_test(NAME cli.PublishedNotesParse
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/cli/publish/parse_published.py
                   --whatsnew $<TARGET_FILE:whatsnew>
                   --fixtures ${ZELM_FIXTURES_DIR}/publish
                   --examples ${PROJECT_SOURCE_DIR}/examples)
endif()
