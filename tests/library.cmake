# Tests of loading a What's New list: the data model, construction and
# loading, the file format and parser, change lines, the beta feature merge
# and the item order, loading arbitrary bytes, and the module's console
# command that validates a file.
function(zelm_add_library_test name source)
  zelm_add_test(${name} SOURCES library/${source} library/LibraryTestSupport.cpp
                LIBS zelmwhatsnew_internal)
endfunction()

zelm_add_library_test(library_data_model_test DataModelTest.cpp)
zelm_add_library_test(library_loading_test LoadingTest.cpp)
zelm_add_library_test(library_load_report_test LoadReportTest.cpp)
zelm_add_library_test(library_parser_test ParserTest.cpp)
zelm_add_library_test(library_feature_detail_test FeatureDetailTest.cpp)
zelm_add_library_test(library_beta_merge_test BetaMergeTest.cpp)
zelm_add_library_test(library_robustness_test RobustnessTest.cpp)
zelm_add_library_test(library_change_storage_test ChangeStorageTest.cpp)
zelm_add_library_test(library_validate_command_test ValidateCommandTest.cpp)
