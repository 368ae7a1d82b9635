# Fails unless every given program imports only DLLs that come with Windows:
# a program linked against the compiler's own DLLs (libstdc++, libgcc,
# libwinpthread) would not start on a machine without them.
#   cmake -DOBJDUMP=... -DWINDOWS_DLLS=windows-dlls.txt -DPROGRAMS=a.exe;b.exe
#         -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${WINDOWS_DLLS} windows_dlls REGEX "^[^#]")

set(problems "")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${program}
    OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    string(APPEND problems "${program}: objdump failed: ${error}\n")
    continue()
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  if(NOT names)
    string(APPEND problems "${program}: no import table found\n")
  endif()
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "DLL Name: " "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll_lower)
    # The C runtime's API sets are part of Windows 10 and later.
    if(NOT dll_lower IN_LIST windows_dlls AND NOT dll_lower MATCHES "^api-ms-win-")
      string(APPEND problems "${program}: imports ${dll}, which Windows does not provide\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
list(LENGTH PROGRAMS count)
message(STATUS "${count} programs import only Windows' own DLLs")
