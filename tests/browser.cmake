# The html panel as a browser builds it: headless Chromium loads the pages
# that whatsnew render writes, the test checks the DOM it dumps and saves a
# screenshot as browser/whatsnew-panel.png in this build folder.
if(TARGET whatsnew)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME browser.WhatsNewPanelInChromium
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/panel_in_chromium.py
                   --whatsnew $<TARGET_FILE:whatsnew>
                   --examples ${PROJECT_SOURCE_DIR}/examples
                   --fixtures ${ZELM_FIXTURES_DIR}/browser
                   --out ${CMAKE_CURRENT_BINARY_DIR}/browser)
  set_tests_properties(browser.WhatsNewPanelInChromium PROPERTIES TIMEOUT 300)
endif()

# The page of whatsnew publish as a browser draws it, with its screenshot
# as browser/whatsnew-publish.png beside the panel's.
if(TARGET whatsnew)
  add_test(NAME browser.PublishedPageInChromium
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/browser/published_in_chromium.py
                   --whatsnew $<TARGET_FILE:whatsnew>
                   --examples ${PROJECT_SOURCE_DIR}/examples
                   --fixtures ${ZELM_FIXTURES_DIR}
                   --out ${CMAKE_CURRENT_BINARY_DIR}/browser)
  set_tests_properties(browser.PublishedPageInChromium PROPERTIES TIMEOUT 300)
endif()
