# Tests of the authoring interface: its file format table and tokenizer, the
# rows and change lines it reports against the loaded list on every fixture
# and example, and the display map.
zelm_add_test(authoring_tests
  SOURCES authoring/FileFormatTest.cpp
          authoring/AgreementTest.cpp
          authoring/FieldScanTest.cpp
          authoring/DisplayMapTest.cpp
          authoring/LinkAddressTest.cpp
          authoring/AuthoringSupport.cpp
  LIBS zelmwhatsnew_internal)
target_compile_definitions(authoring_tests PRIVATE
  ZELM_EXAMPLES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/../examples")
