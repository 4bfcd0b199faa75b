# Identities, seen and rated state, and visibility.
set(ZELM_STATE_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/state/StateSupport.cpp)

zelm_add_test(state_tests
  SOURCES ${ZELM_STATE_SUPPORT}
          ${CMAKE_CURRENT_SOURCE_DIR}/state/IdentityTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/state/SeenStateTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/state/PendingStoreTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/state/SeenIndexTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/state/ChangeFilterTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/state/VisibilityTest.cpp
  LIBS zelmwhatsnew_internal PkgConfig::MURMURHASH)

# Puts recording versions of the host's questions in front of the stand-ins,
# so it is a program of its own. It needs the ELF rule that an executable's
# definition wins over a shared library's: a DLL's imports are bound to the
# DLL, so there is no Windows build of it.
if(NOT WIN32)
  zelm_add_test(state_call_order
    SOURCES ${ZELM_STATE_SUPPORT} ${CMAKE_CURRENT_SOURCE_DIR}/state/CallOrderTest.cpp
    LIBS zelmwhatsnew_internal PkgConfig::MURMURHASH ${CMAKE_DL_LIBS})
endif()
