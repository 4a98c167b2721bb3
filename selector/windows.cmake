# Pikora for Windows: included by CMakeLists.txt beside it, in place of the
# Qt front end.

add_executable(pikora WIN32
  win32/main.cpp
  win32/selection_app.cpp
  win32/selection_dialog.cpp
  win32/win32_box_host.cpp
  win32/pikora.rc)
target_include_directories(pikora PRIVATE ${PROJECT_SOURCE_DIR})
target_include_directories(pikora PRIVATE ${PROJECT_SOURCE_DIR}/resources)
target_compile_definitions(pikora PRIVATE
  COMICS_RC_VERSION=${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0
  COMICS_RC_VERSION_TEXT=${PROJECT_VERSION})
set_target_properties(pikora PROPERTIES OUTPUT_NAME Pikora)
target_link_libraries(pikora PRIVATE pikora_core comics_win32_dialog comctl32 user32 gdi32)
install(TARGETS pikora RUNTIME DESTINATION bin)

if(COMICS_BUILD_TESTS)
  add_subdirectory(tests)
endif()
