# Renovo for Windows: included by CMakeLists.txt beside it, in place of the
# Qt window.

# |name| built from |settings|, the file that gives its settings.
function(renovo_add_windows_program target name settings)
  add_executable(${target} WIN32 win32/main.cpp win32/renovo_dialog.cpp win32/renovo.rc ${settings})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/resources)
  target_compile_definitions(${target} PRIVATE
    COMICS_RC_VERSION=${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0
    COMICS_RC_VERSION_TEXT=${PROJECT_VERSION})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  target_link_libraries(${target} PRIVATE renovo_core funnex_http comics_win32_dialog comctl32
    user32 gdi32 Threads::Threads)
endfunction()

renovo_add_windows_program(renovo Renovo core/program_settings.cpp)
install(TARGETS renovo RUNTIME DESTINATION bin)

if(COMICS_BUILD_TESTS)
  # The smoke run's build: it takes the public key of a throw-away signing
  # key from RENOVO_TEST_PUBLIC_KEY, which Wine passes on from the shell.
  renovo_add_windows_program(renovo_for_tests RenovoForTests tests/test_program_settings.cpp)
  add_subdirectory(tests)
endif()
