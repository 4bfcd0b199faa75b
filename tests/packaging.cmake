# A host's view of the install tree: install into a temporary prefix, build
# examples/host against the CMake package there, and run it. It uses the
# tree's compiler and, in a sanitized or fuzzing tree, the sanitizers, so
# that the host links with the installed libraries; a C++ host takes the
# tree's C++ flags too, which choose its standard library (-stdlib=libc++).
# The Windows tree has a test of its own, the C host under Wine.
if(ZELM_INSTALL AND WIN32)
  add_test(NAME PackagingInstallWindows
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/install_windows.sh
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/packaging ${CMAKE_C_COMPILER}
                   ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(PackagingInstallWindows PROPERTIES TIMEOUT 300)
elseif(ZELM_INSTALL)
  set(ZELM_HOST_FLAGS "${CMAKE_CXX_FLAGS} -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wconversion -Werror")
  set(ZELM_C_HOST_FLAGS "")
  if(ZELM_SANITIZE OR ZELM_BUILD_FUZZ)
    string(APPEND ZELM_HOST_FLAGS " -fsanitize=address,undefined -fno-sanitize-recover=all")
    set(ZELM_C_HOST_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=all")
    # The sanitized library is C++ and needs the C++ parts of the runtime,
    # over the standard library the tree is built with.
    if(CMAKE_C_COMPILER_ID STREQUAL "Clang")
      if(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
        string(APPEND ZELM_C_HOST_FLAGS " -fsanitize-link-c++-runtime -lc++")
      else()
        string(APPEND ZELM_C_HOST_FLAGS " -fsanitize-link-c++-runtime -lstdc++")
      endif()
    endif()
  endif()
  add_test(NAME PackagingInstallAndBuildHost
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/install_and_build_host.sh
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/packaging "${CMAKE_GENERATOR}" ${CMAKE_CXX_COMPILER}
                   "${ZELM_HOST_FLAGS}" ${CMAKE_C_COMPILER} "${ZELM_C_HOST_FLAGS}"
                   ${ZELM_DEBIAN_PYTHON} "${ZELM_ASAN_RUNTIME}")
  set_tests_properties(PackagingInstallAndBuildHost PROPERTIES TIMEOUT 300)
endif()
