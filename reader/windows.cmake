# Funnex for Windows: included by CMakeLists.txt beside it, in place of the
# Linux front ends (Qt, console).

# The Win32 progress dialog, its resources and the program.
add_executable(funnex WIN32
  win32/main.cpp
  win32/reader_app.cpp
  win32/reader_dialog.cpp
  win32/win32_run_host.cpp
  win32/funnex.rc)
target_include_directories(funnex PRIVATE ${PROJECT_SOURCE_DIR})
target_include_directories(funnex PRIVATE ${PROJECT_SOURCE_DIR}/resources)
target_compile_definitions(funnex PRIVATE
  COMICS_RC_VERSION=${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0
  COMICS_RC_VERSION_TEXT=${PROJECT_VERSION})
set_target_properties(funnex PROPERTIES OUTPUT_NAME Funnex)
target_link_libraries(funnex PRIVATE funnex_core funnex_http comics_win32_dialog comctl32 shell32
  user32 gdi32 Threads::Threads)
install(TARGETS funnex RUNTIME DESTINATION bin)

if(COMICS_BUILD_TESTS)
  add_subdirectory(tests)
endif()
