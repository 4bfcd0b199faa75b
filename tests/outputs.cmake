# The program's outputs for the example file against the committed set the
# Linux build wrote (tests/fixtures/example-outputs/), in every build: the
# Windows build's whatsnew.exe, under Wine, must write the same bytes.
# Regenerate the set with: tests/outputs/example_outputs.sh update . build/dev/tools/whatsnew/whatsnew
if(TARGET whatsnew)
  add_test(NAME ExampleOutputsAsCommitted
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/outputs/example_outputs.sh check ${PROJECT_SOURCE_DIR}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:whatsnew>)
endif()
