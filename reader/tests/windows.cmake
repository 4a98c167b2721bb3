# The reader's tests in the Windows build, run under Wine: the core's (the
# WinInet client's are in web/tests). The Qt dialog and the POSIX process
# tests stay with the Linux build.

add_library(funnex_test_support INTERFACE)
target_include_directories(funnex_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(funnex_test_support INTERFACE funnex_core GTest::gtest)

# update_check_test.cpp and fetch_cancel_test.cpp are missing here: they
# serve their web server from inside the test program through cpp-httplib,
# whose Debian package ships the implementation as a Linux library only.
add_executable(funnex_core_tests
  date_rule_text_test.cpp
  extract_strip_id_test.cpp
  fetch_cache_test.cpp
  generate_page_test.cpp
  image_address_test.cpp
  image_size_test.cpp
  markup_escape_test.cpp
  prefetch_test.cpp
  rule_lines_test.cpp
  strip_cause_test.cpp
  strip_history_test.cpp
  strip_rules_test.cpp
  version_file_test.cpp)
target_link_libraries(funnex_core_tests PRIVATE funnex_test_support funnex_http
  comics_test_platform GTest::gtest_main)
# Left to the Linux run: three date tests whose expectations hold on Windows
# but not under Wine or before 1970. Wine's C run-time cuts zone names to two
# letters ("ED" for "EDT"), and gmtime has no answer for the moment 0 - 5 h
# on Windows, so the base date of 1 January 1970 can't be formed there.
add_test(NAME funnex_core_tests COMMAND funnex_core_tests
  --gtest_filter=-BaseDateTest.RunsFiveHoursBehindUtc:FormatDateTest.Conversions:DateRuleTextTest.DaylightSavingZoneKeepsTheDate)
set_tests_properties(funnex_core_tests PROPERTIES ENVIRONMENT "TZ=UTC")
