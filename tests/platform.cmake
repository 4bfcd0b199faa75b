# Tests of the platform stand-ins. They need only the three stand-in libraries
# (the test support links them) and the packages the stand-ins are built on.
zelm_add_test(platform_text_test
  SOURCES platform/StringsTest.cpp platform/GuidTest.cpp platform/LocalizerTest.cpp
  LIBS utf8cpp PkgConfig::MURMURHASH)
# File reads have a test per system: FIFOs and /proc on POSIX systems, wide
# paths and named pipes on Windows.
if(WIN32)
  set(ZELM_FILE_TEST platform/FileWindowsTest.cpp)
else()
  set(ZELM_FILE_TEST platform/FileTest.cpp)
endif()
zelm_add_test(platform_async_test SOURCES platform/FuturesTest.cpp ${ZELM_FILE_TEST})
zelm_add_test(platform_host_test
  SOURCES platform/ModuleTest.cpp platform/HostConfigTest.cpp platform/ErrorsTest.cpp)
