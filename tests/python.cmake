# The Python package (bindings/python) with pytest, on Debian's own python3
# and its python3-pytest, whatever python3 comes first on PATH, against the
# library of this build; and the Python example host run twice on one state
# file. Every test's name says "python".
find_program(ZELM_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(ZELM_DEBIAN_PYTHON)
  execute_process(COMMAND ${ZELM_DEBIAN_PYTHON} -c "import pytest"
                  RESULT_VARIABLE ZELM_PYTEST_MISSING OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT ZELM_DEBIAN_PYTHON OR ZELM_PYTEST_MISSING)
  message(FATAL_ERROR "The Python package's tests need /usr/bin/python3 with pytest: install "
                      "python3 and python3-pytest (scripts/install-deps.sh does)")
endif()

set(ZELM_PYTHON_ENVIRONMENT
  "ZELMWHATSNEW_LIBRARY=$<TARGET_FILE:zelmwhatsnew>"
  "PYTHONPATH=${PROJECT_SOURCE_DIR}/bindings/python"
  # No __pycache__ in the source tree.
  "PYTHONDONTWRITEBYTECODE=1")
if(ZELM_SANITIZE)
  # The interpreter is not instrumented: the sanitizers' runtime comes first,
  # and the interpreter's own leaks at exit are not the library's.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE ZELM_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND ZELM_PYTHON_ENVIRONMENT "LD_PRELOAD=${ZELM_ASAN_RUNTIME}"
       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()

file(GLOB ZELM_PYTHON_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bindings/python/tests/test_*.py)
foreach(test_file ${ZELM_PYTHON_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  add_test(NAME python.${test_name}
           COMMAND ${ZELM_DEBIAN_PYTHON} -m pytest -q -p no:cacheprovider ${test_file}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/python/tests)
  set_tests_properties(python.${test_name} PROPERTIES ENVIRONMENT "${ZELM_PYTHON_ENVIRONMENT}")
endforeach()

add_test(NAME python.example_host_twice
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/capi/run_host_twice.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/python_host ${PROJECT_SOURCE_DIR}/examples/WhatsNew.csv
                 ${ZELM_DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/examples/python-host/main.py)
set_tests_properties(python.example_host_twice PROPERTIES
                     ENVIRONMENT "${ZELM_PYTHON_ENVIRONMENT}")
