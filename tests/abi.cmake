# The C interface's ABI against the committed baseline (zelmwhatsnew/abi/),
# with libabigail's abidw and abidiff. It reads the library's debug
# information, which the Debug and RelWithDebInfo builds carry.
find_program(ZELM_ABIDW abidw)
find_program(ZELM_ABIDIFF abidiff)
if(NOT ZELM_ABIDW OR NOT ZELM_ABIDIFF)
  message(FATAL_ERROR "abidw and abidiff are needed for the ABI check of the C interface: "
                      "install abigail-tools (scripts/install-deps.sh does)")
endif()
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  add_test(NAME CInterfaceAbi
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/abi/check_c_abi.sh check
                   $<TARGET_FILE:zelmwhatsnew> ${PROJECT_SOURCE_DIR})
else()
  message(STATUS "The ABI check of the C interface needs debug information; "
                 "a ${CMAKE_BUILD_TYPE} build leaves it out")
endif()
