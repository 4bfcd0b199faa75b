# Fails when docs/lint-rules.md is not what the program writes for it.
#   cmake -DPROGRAM=whatsnew -DDOC=docs/lint-rules.md -DWRITTEN=lint-rules.md
#         -P check_lint_rules.cmake
# The page is written by the program from its table of rules, so that a new
# or changed rule reaches the documentation; this test tells the one who
# changed the table to write the page anew. WRITTEN receives the program's
# page, to compare with.
execute_process(COMMAND ${PROGRAM} lint --list-rules --format markdown
                OUTPUT_FILE ${WRITTEN} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "whatsnew lint --list-rules --format markdown failed (${status}): ${errors}")
endif()
file(READ ${WRITTEN} written)
set(committed "")
if(EXISTS ${DOC})
  file(READ ${DOC} committed)
endif()
if(NOT written STREQUAL committed)
  execute_process(COMMAND diff -u ${DOC} ${WRITTEN} OUTPUT_VARIABLE difference ERROR_QUIET)
  message(FATAL_ERROR
          "${DOC} is not what `whatsnew lint --list-rules --format markdown` writes: the rules "
          "changed since it was written. Write it anew from the build and commit it:\n"
          "  ${PROGRAM} lint --list-rules --format markdown > ${DOC}\n"
          "The difference (- the file, + the program):\n${difference}")
endif()
