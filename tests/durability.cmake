# Durability: the whatsnew program's SQLite store under killed and
# concurrent writers, failed output and signals, and odd store files, and the validation command on
# paths that are no readable files. The store is linked from the program's
# common folder, so that a test can kill a writer right after a Set.
if(TARGET whatsnew)
  find_package(SQLite3 REQUIRED)
  set(ZELM_DURABILITY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/durability)
  zelm_add_test(durability_tests
    SOURCES ${ZELM_DURABILITY_DIR}/DurabilitySupport.cpp
            ${ZELM_DURABILITY_DIR}/StoreKillTest.cpp
            ${ZELM_DURABILITY_DIR}/StoreFileTest.cpp
            ${ZELM_DURABILITY_DIR}/RenderTransactionTest.cpp
            ${ZELM_DURABILITY_DIR}/ValidateOddFileTest.cpp
    LIBS whatsnew_common)
  add_dependencies(durability_tests whatsnew)
  target_compile_definitions(durability_tests PRIVATE WHATSNEW_BINARY="$<TARGET_FILE:whatsnew>")
endif()
if(TARGET durability_tests AND ZELM_SANITIZE)
  target_compile_definitions(durability_tests PRIVATE ZELM_SANITIZED_BUILD)
endif()
