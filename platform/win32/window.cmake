# The main window and the About window in plain Win32, built from the same
# layout tables as every other binding.
add_library(quenzart_platform_win32_window STATIC)
target_sources(quenzart_platform_win32_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/about_window_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form1_window_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/top_level_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_program_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_builder_win32.cpp)
target_link_libraries(quenzart_platform_win32_window PUBLIC quenzart_panel user32 gdi32 comctl32)
# Wide-character Win32 functions everywhere, and the declarations of Windows 10.
target_compile_definitions(quenzart_platform_win32_window PUBLIC
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# The program as it runs: the Win32 windows and their message loop. The
# program file links it with the native platform.
add_library(quenzart_application_win32 STATIC)
target_sources(quenzart_application_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/application_win32.cpp)
target_link_libraries(quenzart_application_win32 PUBLIC quenzart_platform_win32_window)
