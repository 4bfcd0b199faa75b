# The documentation against the code it describes: docs/lint-rules.md is
# what the program writes for it, the README's hosts build and run as they
# stand there, and the links between the manuals reach a file and a heading.

if(TARGET whatsnew)
  add_test(NAME DocsLintRules
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:whatsnew>
                   -DDOC=${PROJECT_SOURCE_DIR}/docs/lint-rules.md
                   -DWRITTEN=${CMAKE_CURRENT_BINARY_DIR}/docs/lint-rules.md
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/docs/check_lint_rules.cmake)
endif()

set(ZELM_README_SAMPLES ${CMAKE_CURRENT_BINARY_DIR}/docs/readme)
add_custom_command(
  OUTPUT ${ZELM_README_SAMPLES}/readme_cpp_includes.inc ${ZELM_README_SAMPLES}/readme_cpp_body.inc
         ${ZELM_README_SAMPLES}/readme_c_includes.inc ${ZELM_README_SAMPLES}/readme_c_body.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELM_README_SAMPLES}
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUTDIR=${ZELM_README_SAMPLES}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/docs/extract_samples.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/docs/extract_samples.cmake
  COMMENT "Taking the host samples out of README.md")

add_executable(docs_readme_cpp_host docs/ReadmeCppHost.cpp
               ${ZELM_README_SAMPLES}/readme_cpp_includes.inc
               ${ZELM_README_SAMPLES}/readme_cpp_body.inc)
target_include_directories(docs_readme_cpp_host PRIVATE ${ZELM_README_SAMPLES})
target_link_libraries(docs_readme_cpp_host PRIVATE zelmwhatsnew zelm_warnings)
add_test(NAME DocsReadmeCppHost
         COMMAND docs_readme_cpp_host ${PROJECT_SOURCE_DIR}/examples/WhatsNew.csv)

add_executable(docs_readme_c_host docs/ReadmeCHost.c ${ZELM_README_SAMPLES}/readme_c_includes.inc
               ${ZELM_README_SAMPLES}/readme_c_body.inc)
target_include_directories(docs_readme_c_host PRIVATE ${ZELM_README_SAMPLES})
target_link_libraries(docs_readme_c_host PRIVATE zelmwhatsnew)
set_target_properties(docs_readme_c_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON
                      C_EXTENSIONS OFF)
target_compile_options(docs_readme_c_host PRIVATE -pedantic -Wall -Wextra -Werror)
if(ZELM_SANITIZE OR ZELM_BUILD_FUZZ)
  # The library is C++: its sanitized code needs the C++ parts of the
  # sanitizers' runtime, which the C driver leaves out.
  set_target_properties(docs_readme_c_host PROPERTIES LINKER_LANGUAGE CXX)
endif()
add_test(NAME DocsReadmeCHost COMMAND docs_readme_c_host ${PROJECT_SOURCE_DIR}/examples/WhatsNew.csv)

if(ZELM_DEBIAN_PYTHON)
  add_test(NAME DocsReadmePythonHost
           COMMAND ${ZELM_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/docs/run_readme_python.py
                   ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/examples)
  set_tests_properties(DocsReadmePythonHost PROPERTIES ENVIRONMENT "${ZELM_PYTHON_ENVIRONMENT}")
endif()

if(ZELM_DEBIAN_PYTHON)
  # Every manual, a new one too: the links are checked wherever they are.
  file(GLOB ZELM_MANUALS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*.md ${PROJECT_SOURCE_DIR}/docs/*.md
       ${PROJECT_SOURCE_DIR}/bindings/*/README.md ${PROJECT_SOURCE_DIR}/platform/README.md
       ${PROJECT_SOURCE_DIR}/fuzz/README.md)
  add_test(NAME DocsLinks
           COMMAND ${ZELM_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/docs/check_links.py
                   ${PROJECT_SOURCE_DIR} ${ZELM_MANUALS})
endif()
