# The reader's tests in the Windows build, run under Wine: the core's (the
# WinInet client's are in web/tests). The Qt dialog and the POSIX process
# tests stay with the Linux build.

add_executable(funnex_core_tests ${FUNNEX_CORE_TEST_SOURCES})
target_link_libraries(funnex_core_tests PRIVATE funnex_test_support funnex_http
  comics_test_platform GTest::gtest_main)
# Left to the Linux run: three date tests whose expectations hold on Windows
# but not under Wine or before 1970. Wine's C run-time cuts zone names to two
# letters ("ED" for "EDT"), and gmtime has no answer for the moment 0 - 5 h
# on Windows, so the base date of 1 January 1970 can't be formed there.
add_test(NAME funnex_core_tests COMMAND funnex_core_tests
  --gtest_filter=-BaseDateTest.RunsFiveHoursBehindUtc:FormatDateTest.Conversions:DateRuleTextTest.DaylightSavingZoneKeepsTheDate)
set_tests_properties(funnex_core_tests PROPERTIES ENVIRONMENT "TZ=UTC")
