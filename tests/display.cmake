# Tests of the display text: the "$$$/" templates and the host's translations
# of them, templates in place, whole texts and style maps in the normal,
# internal and rating views, and the store writes at the end.
zelm_add_test(display_tests
  SOURCES display/DisplaySupport.cpp
          display/CaptureStyleTest.cpp
          display/NormalModeTest.cpp
          display/InternalViewTest.cpp
          display/RatingModeTest.cpp
          display/BookkeepingTest.cpp
          display/TemplatesTest.cpp
          display/HostTextTest.cpp
          display/PanelTest.cpp
  LIBS zelmwhatsnew_internal)
