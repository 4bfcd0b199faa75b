# Tests of the platform stand-ins. They need only the three stand-in libraries
# (the test support links them) and the packages the stand-ins are built on.
zelm_add_test(platform_text_test
  SOURCES platform/StringsTest.cpp platform/GuidTest.cpp platform/LocalizerTest.cpp
  LIBS utf8cpp PkgConfig::MURMURHASH)
# File reads: one test on every system, with FIFOs and /proc of POSIX
# systems and named pipes of Windows among its cases.
zelm_add_test(platform_async_test SOURCES platform/FuturesTest.cpp platform/FileTest.cpp)
zelm_add_test(platform_host_test
  SOURCES platform/ModuleTest.cpp platform/HostConfigTest.cpp platform/ErrorsTest.cpp)
