# Tests of the platform stand-ins. They need only the three stand-in libraries
# (the test support links them) and the packages the stand-ins are built on.
zelm_add_test(platform_text_test
  SOURCES platform/StringsTest.cpp platform/GuidTest.cpp platform/LocalizerTest.cpp
  LIBS utf8cpp PkgConfig::MURMURHASH)
zelm_add_test(platform_async_test
  SOURCES platform/FuturesTest.cpp platform/FileTest.cpp)
zelm_add_test(platform_host_test
  SOURCES platform/ModuleTest.cpp platform/HostConfigTest.cpp platform/ErrorsTest.cpp)
