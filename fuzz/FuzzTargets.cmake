# The fuzz targets and what each one links. Shared by the libFuzzer build
# (fuzz/CMakeLists.txt) and by the corpus replay tests of every test build
# (tests/reliability.cmake), so that both build the same targets.

set(ZELM_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
# Each NAME has its source NAMEFuzzer.cpp and its seed corpus corpus/NAME.
set(ZELM_FUZZ_TARGETS LoadDisplay Store Version Templates CApi)
# The program's own logic, from the libraries of its folders, in builds that
# have them: its host profile reader, and its commands.
if(TARGET whatsnew_common)
  list(APPEND ZELM_FUZZ_TARGETS Profile)
endif()
if(TARGET whatsnew_render AND TARGET whatsnew_lint AND TARGET whatsnew_diff)
  list(APPEND ZELM_FUZZ_TARGETS Program)
endif()

# zelm_fuzz_sources(TARGET NAME): adds the sources, include paths and
# libraries of fuzz target NAME to the executable TARGET.
function(zelm_fuzz_sources target name)
  target_sources(${target} PRIVATE ${ZELM_FUZZ_DIR}/${name}Fuzzer.cpp)
  target_include_directories(${target} PRIVATE ${ZELM_FUZZ_DIR})
  # The targets of the program's logic link its folders' libraries, which
  # link the shared library, as the program does; the other targets look
  # inside the library's objects.
  if(name STREQUAL "Profile")
    target_link_libraries(${target} PRIVATE whatsnew_common zelm_warnings)
  elseif(name STREQUAL "Program")
    target_link_libraries(${target} PRIVATE whatsnew_render whatsnew_lint whatsnew_diff
                          zelm_warnings)
  else()
    target_link_libraries(${target} PRIVATE zelmwhatsnew_internal zelm_warnings)
  endif()
endfunction()
