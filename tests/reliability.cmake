# Reliability: hostile inputs with defined results, and the fuzz corpora run
# through their targets as ordinary tests, so every test build replays them.
zelm_add_test(reliability_hostile_input_test
  SOURCES reliability/HostileFileTest.cpp
          reliability/HostileStoreTest.cpp
          reliability/HostileValueTest.cpp
  LIBS zelmwhatsnew_internal)

# The whatsnew program's profile reader, from its common folder.
if(TARGET whatsnew_common)
  zelm_add_test(reliability_hostile_profile_test SOURCES reliability/HostileProfileTest.cpp
    LIBS whatsnew_common)
endif()

include(${PROJECT_SOURCE_DIR}/fuzz/FuzzTargets.cmake)
foreach(name ${ZELM_FUZZ_TARGETS})
  string(TOLOWER ${name} lower)
  add_executable(fuzz_replay_${lower} ${ZELM_FUZZ_DIR}/ReplayMain.cpp)
  zelm_fuzz_sources(fuzz_replay_${lower} ${name})
  add_test(NAME FuzzCorpus.${name}
           COMMAND fuzz_replay_${lower} ${ZELM_FUZZ_DIR}/corpus/${name})
endforeach()
