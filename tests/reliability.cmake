# Reliability: hostile inputs of the library with defined results (the
# program's hostile host profiles are tested in cli/common/), and the fuzz
# corpora run through their targets as ordinary tests, so every test build
# replays them.
zelm_add_test(reliability_hostile_input_test
  SOURCES reliability/HostileFileTest.cpp
          reliability/HostileStoreTest.cpp
          reliability/HostileValueTest.cpp
  LIBS zelmwhatsnew_internal)

include(${PROJECT_SOURCE_DIR}/fuzz/FuzzTargets.cmake)
foreach(name ${ZELM_FUZZ_TARGETS})
  string(TOLOWER ${name} lower)
  add_executable(fuzz_replay_${lower} ${ZELM_FUZZ_DIR}/ReplayMain.cpp)
  zelm_fuzz_sources(fuzz_replay_${lower} ${name})
  add_test(NAME FuzzCorpus.${name}
           COMMAND fuzz_replay_${lower} ${ZELM_FUZZ_DIR}/corpus/${name})
endforeach()
