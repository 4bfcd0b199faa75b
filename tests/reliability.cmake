# Reliability: hostile inputs with defined results, and the fuzz corpora run
# through their targets as ordinary tests, so every test build replays them.
zelm_add_test(reliability_hostile_input_test
  SOURCES reliability/HostileFileTest.cpp
          reliability/HostileStoreTest.cpp
          reliability/HostileValueTest.cpp
  LIBS zelmwhatsnew_internal)

# The whatsnew program's profile reader, built from its own sources.
find_package(nlohmann_json 3.10 REQUIRED)
set(ZELM_TOOL_DIR ${PROJECT_SOURCE_DIR}/tools/whatsnew)
zelm_add_test(reliability_hostile_profile_test
  SOURCES reliability/HostileProfileTest.cpp ${ZELM_TOOL_DIR}/Profile.cpp ${ZELM_TOOL_DIR}/Files.cpp
  LIBS zelmwhatsnew_internal nlohmann_json::nlohmann_json)
target_include_directories(reliability_hostile_profile_test PRIVATE ${ZELM_TOOL_DIR})

include(${PROJECT_SOURCE_DIR}/fuzz/FuzzTargets.cmake)
foreach(name ${ZELM_FUZZ_TARGETS})
  string(TOLOWER ${name} lower)
  add_executable(fuzz_replay_${lower} ${ZELM_FUZZ_DIR}/ReplayMain.cpp)
  zelm_fuzz_sources(fuzz_replay_${lower} ${name})
  add_test(NAME FuzzCorpus.${name}
           COMMAND fuzz_replay_${lower} ${ZELM_FUZZ_DIR}/corpus/${name})
endforeach()
