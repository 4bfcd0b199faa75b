# The Node package (bindings/node) with node's own test runner, its
# TypeScript declarations checked by tsc, the example Node host run twice
# on one state file, and npm pack installed offline beside the installed
# library. The package is laid out in this build folder with its npm
# dependencies (npm ci from the committed lock file), so that nothing is
# installed into the source tree. Every test's name says "node".
find_program(ZELM_NODE node)
find_program(ZELM_NPM npm)
if(ZELM_NODE)
  execute_process(COMMAND ${ZELM_NODE} -p "process.versions.node.split('.')[0]"
                  OUTPUT_VARIABLE ZELM_NODE_MAJOR OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT ZELM_NODE OR NOT ZELM_NPM OR ZELM_NODE_MAJOR LESS 18)
  message(FATAL_ERROR "The Node package's tests need node 18 or later and npm: install nodejs "
                      "(and npm where nodejs lacks it; scripts/install-deps.sh does)")
endif()

set(ZELM_NODE_WORK ${CMAKE_CURRENT_BINARY_DIR}/node)
set(ZELM_NODE_PACKAGE ${ZELM_NODE_WORK}/node_modules/zelmwhatsnew)
set(ZELM_NODE_ENVIRONMENT
  "ZELMWHATSNEW_LIBRARY=$<TARGET_FILE:zelmwhatsnew>"
  "ZELM_EXAMPLES_DIR=${PROJECT_SOURCE_DIR}/examples")
# The browser test runs the instrumented program too: only node gets the runtime.
set(ZELM_NODE_BROWSER_ENVIRONMENT ${ZELM_NODE_ENVIRONMENT})
if(ZELM_SANITIZE)
  # node is not instrumented: the sanitizers' runtime comes first, and
  # node's own leaks at exit are not the library's. The tests of the
  # library's failures stay out (see FAILS_IN_LIBRARY in test/support.js).
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE ZELM_NODE_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND ZELM_NODE_ENVIRONMENT "LD_PRELOAD=${ZELM_NODE_ASAN_RUNTIME}"
       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1" "ZELM_NODE_SANITIZED=1")
endif()
if(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+" AND NOT ZELM_SANITIZE)
  # node on Linux is linked against libstdc++, whose exception runtime would
  # otherwise serve the library's throws, and libc++'s exception_ptr cannot
  # read what it allocates. libc++ and its ABI library come first, so that
  # the process has the one C++ runtime it has on macOS, where node and the
  # library share libc++.
  set(ZELM_NODE_CXX_RUNTIME "")
  foreach(runtime libc++.so.1 libc++abi.so.1)
    separate_arguments(cxx_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${cxx_flags} -print-file-name=${runtime}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND ZELM_NODE_CXX_RUNTIME " ${path}")
  endforeach()
  string(STRIP "${ZELM_NODE_CXX_RUNTIME}" ZELM_NODE_CXX_RUNTIME)
  list(APPEND ZELM_NODE_ENVIRONMENT "LD_PRELOAD=${ZELM_NODE_CXX_RUNTIME}")
endif()

add_test(NAME node.package_setup
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/node/setup_package.sh ${PROJECT_SOURCE_DIR}
                 ${ZELM_NODE_WORK})
set_tests_properties(node.package_setup PROPERTIES FIXTURES_SETUP zelm_node_package TIMEOUT 300)

file(GLOB ZELM_NODE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bindings/node/test/*.test.js)
foreach(test_file ${ZELM_NODE_TESTS})
  get_filename_component(test_name ${test_file} NAME)
  string(REPLACE ".test.js" "" test_name ${test_name})
  add_test(NAME node.${test_name}
           COMMAND ${ZELM_NODE} --test test/${test_name}.test.js
           WORKING_DIRECTORY ${ZELM_NODE_PACKAGE})
  set_tests_properties(node.${test_name} PROPERTIES ENVIRONMENT "${ZELM_NODE_ENVIRONMENT}"
                       FIXTURES_REQUIRED zelm_node_package)
endforeach()

add_test(NAME node.typescript_declarations
         COMMAND ${ZELM_NODE} node_modules/typescript/bin/tsc --noEmit -p .
         WORKING_DIRECTORY ${ZELM_NODE_PACKAGE})
set_tests_properties(node.typescript_declarations PROPERTIES FIXTURES_REQUIRED zelm_node_package)

add_test(NAME node.example_host_twice
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/capi/run_host_twice.sh
                 ${ZELM_NODE_WORK}/host-runs ${PROJECT_SOURCE_DIR}/examples/WhatsNew.csv
                 ${ZELM_NODE} ${ZELM_NODE_WORK}/node-host/main.mjs)
set_tests_properties(node.example_host_twice PROPERTIES ENVIRONMENT "${ZELM_NODE_ENVIRONMENT}"
                     FIXTURES_REQUIRED zelm_node_package)

# The README's Node host as it stands there, on the example file.
add_test(NAME node.readme_host
         COMMAND ${ZELM_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/node/run_readme_sample.mjs
                 ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/examples ${ZELM_NODE_WORK})
set_tests_properties(node.readme_host PROPERTIES ENVIRONMENT "${ZELM_NODE_ENVIRONMENT}"
                     FIXTURES_REQUIRED zelm_node_package)

# The panel fragment of the example host drawn in headless Chromium beside
# the program's html preview of the same host, with its screenshot kept as
# browser/node-host-panel.png beside the other browser tests'.
if(TARGET whatsnew)
  add_test(NAME browser.node_host_panel_in_chromium
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/browser/node_host_in_chromium.py
                   --node ${ZELM_NODE} --host ${ZELM_NODE_WORK}/node-host/main.mjs
                   --whatsnew $<TARGET_FILE:whatsnew>
                   --examples ${PROJECT_SOURCE_DIR}/examples
                   --profile ${ZELM_FIXTURES_DIR}/browser/node-host.json
                   --out ${CMAKE_CURRENT_BINARY_DIR}/browser --preload "${ZELM_NODE_ASAN_RUNTIME}")
  set_tests_properties(browser.node_host_panel_in_chromium PROPERTIES
                       ENVIRONMENT "${ZELM_NODE_BROWSER_ENVIRONMENT}"
                       FIXTURES_REQUIRED zelm_node_package
                       TIMEOUT 300)
endif()

if(ZELM_INSTALL)
  add_test(NAME node.pack_installs_offline_beside_the_library
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/node/pack_and_install.sh ${CMAKE_COMMAND}
                   ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${ZELM_NODE_WORK}/pack
                   ${ZELM_NODE_PACKAGE} "${ZELM_NODE_ASAN_RUNTIME}")
  set_tests_properties(node.pack_installs_offline_beside_the_library PROPERTIES
                       FIXTURES_REQUIRED zelm_node_package TIMEOUT 300)
endif()
