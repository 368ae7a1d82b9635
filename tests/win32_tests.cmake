# The Windows tests, run under Wine when cross-built: the platform, the
# windows, and the program and its processes. All their programs are built
# into one folder, where they find each other.

# The platform, and the recording program that the tests of the platform and
# of the program run as the server or the debugger.
add_executable(recording_program support/recording_program_win32.cpp)
target_include_directories(recording_program PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(recording_program PRIVATE shell32)

quenzart_add_gtest(win32_platform_tests
  SOURCES platform/win32/process_launcher_win32_test.cpp platform/win32/file_system_win32_test.cpp
          platform/win32/profile_reader_win32_test.cpp platform/win32/codec_win32_test.cpp
          platform/win32/environment_win32_test.cpp platform/win32/error_text_win32_test.cpp
  LIBRARIES quenzart_test_support_win32 ws2_32)
add_dependencies(win32_platform_tests recording_program)

# The DLL search narrowed as both programs narrow it first thing. The test
# narrows its own process's search for good: a program of its own. The DLL
# that it leaves in its current folder is built into a folder of its own,
# since the system would find it beside the test program anyway.
add_library(quenzart_planted_library SHARED platform/win32/planted_library_win32.cpp)
set_target_properties(quenzart_planted_library PROPERTIES
  PREFIX "" OUTPUT_NAME quenzart-planted-library
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/planted)
target_link_options(quenzart_planted_library PRIVATE -static)
quenzart_add_gtest(win32_dll_search_tests
  SOURCES platform/win32/dll_search_win32_test.cpp
  LIBRARIES quenzart_test_support_win32)
# The machine's address looked up as the panel does it, by a program that
# the test copies beside a planted ws2_32.dll.
add_executable(winsock_probe platform/win32/winsock_probe_win32.cpp)
target_link_libraries(winsock_probe PRIVATE quenzart_platform_win32)
add_dependencies(win32_dll_search_tests quenzart_planted_library winsock_probe)

# The windows: the Win32 windows driven in-process over recording fakes. They look at the
# focus and the active window, which another test process showing windows on
# the same desktop would take: they run one at a time.
quenzart_add_gtest(win32_window_tests
  SOURCES ui/win32/main_window_win32_test.cpp ui/win32/about_window_win32_test.cpp
          ui/win32/program_control_win32_test.cpp ui/win32/view_contract_win32_test.cpp
          ui/win32/binding_contract_win32_test.cpp support/reported_version_win32.cpp
  LIBRARIES quenzart_ui_win32 quenzart_test_support
  PROPERTIES RESOURCE_LOCK win32_desktop)

# The real program file under Wine, with a recording stand-in as its server.
# It starts a process named quenzartsrv.exe and so takes the lock of the
# tests that do; its window takes the focus and the foreground from the
# window tests, so it runs alone. (Its import table is checked with every
# other program of the build, below.)
add_executable(recording_server app/win32/recording_server_win32.cpp)
quenzart_add_gtest(win32_program_file_tests
  SOURCES app/win32/program_file_win32_test.cpp support/reported_version_win32.cpp
  LIBRARIES quenzart_ui_win32 quenzart_test_support
  PROPERTIES RESOURCE_LOCK quenzartsrv_processes RUN_SERIAL TRUE)
target_compile_definitions(win32_program_file_tests PRIVATE
  QUENZART_PROGRAM_FILE="$<TARGET_FILE:quenzartsrv-gui>"
  QUENZART_RECORDING_SERVER="$<TARGET_FILE:recording_server>")
add_dependencies(win32_program_file_tests quenzartsrv-gui recording_server)

# A GoogleTest program that ctest runs as one test: a test in it that skips
# makes the whole a skip (status 77), which the skip gate of scripts/test sees.
set(QUENZART_WHOLE_PROGRAM_TEST sh ${CMAKE_CURRENT_LIST_DIR}/support/whole_program_test.sh)

# For the 32-bit programs, which Windows XP runs too: each suite again as a
# copy to which Wine reports Windows XP (scripts/setup.sh names these copies
# in the prefix's AppDefaults), the program file under test included.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  foreach(suite win32_window_tests win32_program_file_tests)
    set(copy $<TARGET_FILE_DIR:${suite}>/${suite}-winxp.exe)
    add_custom_command(TARGET ${suite} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${suite}> ${copy})
    add_test(NAME ${suite}_as_windows_xp
      COMMAND ${QUENZART_WHOLE_PROGRAM_TEST} ${CMAKE_CROSSCOMPILING_EMULATOR} ${copy})
    set_tests_properties(${suite}_as_windows_xp PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
  set_tests_properties(win32_window_tests_as_windows_xp PROPERTIES RESOURCE_LOCK win32_desktop)
  set_tests_properties(win32_program_file_tests_as_windows_xp PROPERTIES
    RESOURCE_LOCK quenzartsrv_processes RUN_SERIAL TRUE)
endif()

# The program: the panel's handlers over the real platform. Tests that start processes
# named quenzartsrv.exe take this lock, so that no two of them run at once.
quenzart_add_gtest(win32_panel_tests
  SOURCES app/win32/panel_win32_test.cpp
  LIBRARIES quenzart_test_support_win32
  PROPERTIES RESOURCE_LOCK quenzartsrv_processes)
add_dependencies(win32_panel_tests recording_program)

# Panels of the test's own, ended during their Starts or starting two at a
# time in one folder; the panel program is also their server program, named
# quenzartsrv.exe.
add_executable(start_clicking_panel app/start_clicking_panel.cpp)
target_link_libraries(start_clicking_panel PRIVATE quenzart_platform_win32 quenzart_test_support)
quenzart_add_gtest(win32_panel_process_tests
  SOURCES app/killed_panel_test.cpp app/two_panels_test.cpp app/killed_panel_support.cpp
          app/clicking_panel_win32.cpp
  LIBRARIES quenzart_test_support_win32
  PROPERTIES RESOURCE_LOCK quenzartsrv_processes)
add_dependencies(win32_panel_process_tests start_clicking_panel)

# Every program of the build, wherever it is defined, imports only Windows'
# own DLLs, and the programs that ship only functions that the oldest Windows
# served has. Runs objdump and the compiler on the build machine, not under
# Wine.
function(quenzart_collect_programs directory result)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(programs "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND programs "$<TARGET_FILE:${target}>")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    quenzart_collect_programs(${subdirectory} more)
    list(APPEND programs ${more})
  endforeach()
  set(${result} ${programs} PARENT_SCOPE)
endfunction()

# Deferred to the end of the configuration, so that programs defined after
# this folder count too.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quenzart_add_import_test)
function(quenzart_add_import_test)
  quenzart_collect_programs(${PROJECT_SOURCE_DIR} programs)
  get_property(shipped GLOBAL PROPERTY QUENZART_SHIPPED_PROGRAMS)
  add_test(NAME windows_import_tables
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DCOMPILER=${CMAKE_CXX_COMPILER}
            -DFLOOR=${QUENZART_WINDOWS_FLOOR}
            -DWINDOWS_DLLS=${PROJECT_SOURCE_DIR}/packaging/windows/windows-dlls.txt
            -DSYSTEM_FOLDER_DLLS=${PROJECT_SOURCE_DIR}/packaging/windows/system-folder-dlls.txt
            -DMSVCRT_NAMES=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/app/win32/msvcrt-names.txt
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/import-check
            "-DPROGRAMS=${programs}" "-DSHIPPED=${shipped}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/app/win32/check_imports.cmake)
endfunction()

# With the stand-in server built for Windows: Start, the status page and Stop.
quenzart_add_gtest(win32_end_to_end_tests
  SOURCES app/win32/end_to_end_win32_test.cpp
  LIBRARIES quenzart_test_support_win32 quenzart_loopback
  PROPERTIES RESOURCE_LOCK quenzartsrv_processes)
# Beside the test under a name of its own; the test copies it where the
# panel looks for the server.
add_custom_command(TARGET win32_end_to_end_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:quenzartsrv>
          $<TARGET_FILE_DIR:win32_end_to_end_tests>/standin-server.exe)
add_dependencies(win32_end_to_end_tests quenzartsrv)

# Start on a full disk: the program runs under Wine on a tiny tmpfs that the
# script mounts in a private mount namespace, with a Wine server of its own.
add_executable(full_disk_win32_tests app/win32/full_disk_win32_test.cpp)
target_link_libraries(full_disk_win32_tests PRIVATE quenzart_test_support_win32 GTest::gtest_main)
add_dependencies(full_disk_win32_tests recording_program)
add_test(NAME full_disk_win32
  COMMAND ${QUENZART_WHOLE_PROGRAM_TEST} sh ${CMAKE_CURRENT_SOURCE_DIR}/app/win32/full_disk_win32.sh
          $<TARGET_FILE:full_disk_win32_tests> ${CMAKE_CURRENT_BINARY_DIR}/full-disk-run)
set_tests_properties(full_disk_win32 PROPERTIES SKIP_RETURN_CODE 77
  RESOURCE_LOCK quenzartsrv_processes)
