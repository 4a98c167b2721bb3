# The reader's tests in the Windows build, run under Wine: the core's, and
# the WinInet client's against the loopback server. The Qt dialog and the
# POSIX process tests stay with the Linux build.

add_executable(funnex_core_tests ${FUNNEX_CORE_TEST_SOURCES} signing_key_gcrypt.cpp)
target_link_libraries(funnex_core_tests PRIVATE funnex_test_support funnex_http
  ${COMICS_GCRYPT_LIBRARY} ${COMICS_GPG_ERROR_LIBRARY} comics_test_platform GTest::gtest_main)
# Left to the Linux run: three date tests whose expectations hold on Windows
# but not under Wine or before 1970. Wine's C run-time cuts zone names to two
# letters ("ED" for "EDT"), and gmtime has no answer for the moment 0 - 5 h
# on Windows, so the base date of 1 January 1970 can't be formed there.
add_test(NAME funnex_core_tests COMMAND funnex_core_tests
  --gtest_filter=-BaseDateTest.RunsFiveHoursBehindUtc:FormatDateTest.Conversions:DateRuleTextTest.DaylightSavingZoneKeepsTheDate)
set_tests_properties(funnex_core_tests PROPERTIES ENVIRONMENT "TZ=UTC")


# The WinInet client against loopback_server.py, which runs the test program
# (under Wine) with the server up. The interpreter is named by its path, not
# as a target, so the test command is not itself run under Wine, which would
# lose the test program's exit status.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_executable(funnex_http_tests web_access_server_test.cpp)
target_link_libraries(funnex_http_tests PRIVATE funnex_test_support funnex_http
  comics_test_platform GTest::gtest_main)
# Wine does not end a blocked WinInet call when another thread closes its
# handle, as Windows does, so the prompt cancellation is left out under Wine.
add_test(NAME funnex_http_tests
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/loopback_server.py --
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:funnex_http_tests>
    --gtest_filter=-WebAccessServerTest.CancelFlagEndsAStalledTransfer)
