# The selector's core tests in the Windows build, run under Wine. The Qt
# dialog and the POSIX process tests stay with the Linux build.
add_library(pikora_test_support INTERFACE)
target_include_directories(pikora_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(pikora_test_support INTERFACE pikora_core GTest::gtest)

add_executable(pikora_core_tests
  catalogue_file_test.cpp
  catalogue_test.cpp
  pager_test.cpp
  template_page_test.cpp
  update_merge_test.cpp)
target_link_libraries(pikora_core_tests PRIVATE pikora_test_support GTest::gtest_main)
comics_add_tests(pikora_core_tests)
