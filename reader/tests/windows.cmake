# The reader's tests in the Windows build, run under Wine: the core's, and
# the WinInet client's against the loopback server. The Qt dialog and the
# POSIX process tests stay with the Linux build.

add_library(funnex_test_support INTERFACE)
target_include_directories(funnex_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(funnex_test_support INTERFACE funnex_core GTest::gtest)

# update_check_test.cpp is missing here: it serves its update server from
# inside the test program through cpp-httplib, whose Debian package ships
# the implementation as a Linux library only.
add_executable(funnex_core_tests
  date_rule_text_test.cpp
  extract_strip_id_test.cpp
  generate_page_test.cpp
  markup_escape_test.cpp
  signature_test.cpp
  signing_key_gcrypt.cpp
  strip_rules_test.cpp
  version_file_test.cpp)
target_link_libraries(funnex_core_tests PRIVATE funnex_test_support funnex_http
  ${COMICS_GCRYPT_LIBRARY} ${COMICS_GPG_ERROR_LIBRARY} comics_test_platform GTest::gtest_main)
comics_add_tests(funnex_core_tests)
set_tests_properties(funnex_core_tests PROPERTIES ENVIRONMENT "TZ=UTC")

