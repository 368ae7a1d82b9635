# Checks the import tables and headers of Windows program files:
# - every program of the build imports only DLLs that come with Windows
#   (WINDOWS_DLLS names them): a program linked against the compiler's own
#   DLLs (libstdc++, libgcc, libwinpthread) would not start without them.
#   Test programs may also import the C runtime's API sets (api-ms-win-*),
#   which Windows has from Windows 10 on (7 with the Universal CRT update);
#   a program that ships may not;
# - every program that ships imports only DLLs that the oldest Windows takes
#   from its system folder whatever lies beside the program
#   (SYSTEM_FOLDER_DLLS names them): any other would be loaded from the
#   program's own folder first, before the program could say otherwise;
# - every program that ships is marked as aware of Remote Desktop Session
#   Hosts (IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, linked with
#   -Wl,--tsaware): without it such a host gives the program a Windows folder
#   of the user's own from GetWindowsDirectoryW, where it would look for
#   Windows' programs;
# - every program that ships asks in its PE header for a subsystem version no
#   newer than FLOOR (0x0501: 5.01): Windows refuses to load a program that
#   asks for a newer one than its own;
# - every program that ships (SHIPPED) imports from Windows' DLLs only
#   functions that the oldest Windows served has: those that mingw-w64's
#   headers declare with _WIN32_WINNT and WINVER at FLOOR, found by one
#   compile of a file that takes the address of each; from msvcrt, whose
#   functions the headers do not date, only those of the list MSVCRT_NAMES,
#   which were looked at one by one. A new one fails the check until someone
#   has looked at it too.
#   cmake -DOBJDUMP=... -DCOMPILER=... -DFLOOR=0x0501 -DWINDOWS_DLLS=windows-dlls.txt
#         -DSYSTEM_FOLDER_DLLS=system-folder-dlls.txt -DMSVCRT_NAMES=msvcrt-names.txt -DWORK=dir -DPROGRAMS=a.exe;b.exe
#         -DSHIPPED=a.exe -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${WINDOWS_DLLS} windows_dlls REGEX "^[^#]")
file(STRINGS ${SYSTEM_FOLDER_DLLS} system_folder_dlls REGEX "^[^#]")
file(STRINGS ${MSVCRT_NAMES} msvcrt_names REGEX "^[^#]")

# The imports of a program as "dll:function" entries, DLL names in small
# letters; an import by ordinal has the function "#ordinal".
function(imports_of program result)
  execute_process(COMMAND ${OBJDUMP} -p ${program}
    OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program}: objdump failed: ${error}")
  endif()
  string(REPLACE ";" "\\;" dump "${dump}")
  string(REPLACE "\n" ";" lines "${dump}")
  set(dll "")
  set(entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\tDLL Name: (.+)$")
      string(STRIP "${CMAKE_MATCH_1}" dll)
      string(TOLOWER "${dll}" dll)
      list(APPEND entries "${dll}:")
    elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([A-Za-z_][A-Za-z0-9_@]*)")
      list(APPEND entries "${dll}:${CMAKE_MATCH_1}")
    elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +([0-9]+) *$")
      list(APPEND entries "${dll}:#${CMAKE_MATCH_1}")
    elseif(line STREQUAL "")
      set(dll "")
    endif()
  endforeach()
  set(${result} ${entries} PARENT_SCOPE)
endfunction()

set(problems "")
set(all_programs ${PROGRAMS} ${SHIPPED})
list(REMOVE_DUPLICATES all_programs)
foreach(program IN LISTS all_programs)
  imports_of(${program} entries)
  if(NOT entries)
    string(APPEND problems "${program}: no import table found\n")
  endif()
  list(TRANSFORM entries REPLACE ":.*" "" OUTPUT_VARIABLE dlls)
  list(REMOVE_DUPLICATES dlls)
  foreach(dll IN LISTS dlls)
    if(program IN_LIST SHIPPED AND NOT dll IN_LIST system_folder_dlls)
      string(APPEND problems "${program}: imports ${dll}, which Windows XP may load from the "
        "program's own folder: load it from the system folder when it is needed "
        "(LoadSystemLibrary), or see ${SYSTEM_FOLDER_DLLS}\n")
    elseif(dll IN_LIST windows_dlls)
      continue()
    elseif(dll MATCHES "^api-ms-win-" AND NOT program IN_LIST SHIPPED)
      continue()
    elseif(dll MATCHES "^api-ms-win-")
      string(APPEND problems "${program}: imports ${dll}, which Windows has only from "
        "Windows 10 on (7 with the Universal CRT update)\n")
    else()
      string(APPEND problems "${program}: imports ${dll}, which Windows does not provide\n")
    endif()
  endforeach()
endforeach()

# The subsystem version of the PE header, as 0xMMmm like FLOOR.
math(EXPR floor_major "${FLOOR} >> 8")
math(EXPR floor_minor "${FLOOR} & 255")
foreach(program IN LISTS SHIPPED)
  execute_process(COMMAND ${OBJDUMP} -p ${program}
    OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program}: objdump failed: ${error}")
  endif()
  if(NOT dump MATCHES "MajorSubsystemVersion[ \t]+([0-9]+)")
    string(APPEND problems "${program}: objdump shows no MajorSubsystemVersion\n")
    continue()
  endif()
  set(major ${CMAKE_MATCH_1})
  if(NOT dump MATCHES "MinorSubsystemVersion[ \t]+([0-9]+)")
    string(APPEND problems "${program}: objdump shows no MinorSubsystemVersion\n")
    continue()
  endif()
  set(minor ${CMAKE_MATCH_1})
  if(NOT dump MATCHES "DllCharacteristics[ \t]+([0-9a-fA-F]+)")
    string(APPEND problems "${program}: objdump shows no DllCharacteristics\n")
    continue()
  endif()
  math(EXPR terminal_server_aware "0x${CMAKE_MATCH_1} & 0x8000")
  if(terminal_server_aware EQUAL 0)
    string(APPEND problems "${program}: not marked as aware of Remote Desktop Session Hosts, "
      "which then give it a Windows folder of the user's own: link it with -Wl,--tsaware\n")
  endif()
  math(EXPR version "${major} * 256 + ${minor}")
  if(version GREATER FLOOR)
    string(APPEND problems "${program}: its header asks for Windows ${major}.${minor}, newer than "
      "${floor_major}.${floor_minor}, which refuses to load it: link it with "
      "-Wl,--major-subsystem-version,${floor_major},--minor-subsystem-version,${floor_minor}\n")
  endif()
endforeach()

# The functions the shipped programs import, by name, msvcrt's aside.
set(functions "")
foreach(program IN LISTS SHIPPED)
  imports_of(${program} entries)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ":.*" "" dll "${entry}")
    string(REGEX REPLACE "^[^:]*:" "" function "${entry}")
    if(function STREQUAL "")
      continue()
    elseif(function MATCHES "^#")
      string(APPEND problems "${program}: imports ${dll} ordinal ${function}, which cannot be dated\n")
    elseif(dll STREQUAL "msvcrt.dll")
      if(NOT function IN_LIST msvcrt_names)
        string(APPEND problems
          "${program}: imports ${function} from msvcrt.dll, which is not among the names "
          "looked at (${MSVCRT_NAMES}); see whether the oldest Windows served has it\n")
      endif()
    else()
      list(APPEND functions ${function})
      list(APPEND importers_${function} "${program} (${dll})")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES functions)

if(functions)
  set(source "// The functions the shipped programs import, each of which the headers\n")
  string(APPEND source "// must declare for the oldest Windows served.\n")
  foreach(header winsock2.h ws2tcpip.h windows.h commctrl.h commdlg.h shellapi.h shlwapi.h
                 tlhelp32.h psapi.h iphlpapi.h userenv.h objbase.h oleauto.h uxtheme.h
                 mmsystem.h imm.h)
    string(APPEND source "#include <${header}>\n")
  endforeach()
  set(index 0)
  foreach(function IN LISTS functions)
    string(APPEND source
      "void* Import${index}() { return reinterpret_cast<void*>(&${function}); }\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(MAKE_DIRECTORY ${WORK})
  file(WRITE ${WORK}/shipped_imports.cpp "${source}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
            ${COMPILER} -fsyntax-only -fmax-errors=0 -D_WIN32_WINNT=${FLOOR} -DWINVER=${FLOOR}
            -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN ${WORK}/shipped_imports.cpp
    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REGEX MATCHALL "'[A-Za-z_][A-Za-z0-9_]*' was not declared" undeclared "${errors}")
    list(REMOVE_DUPLICATES undeclared)
    if(NOT undeclared)
      string(APPEND problems "the compile of the imported names failed otherwise:\n${errors}\n")
    endif()
    foreach(match IN LISTS undeclared)
      string(REGEX REPLACE "'([A-Za-z0-9_]+)'.*" "\\1" function "${match}")
      list(REMOVE_DUPLICATES importers_${function})
      list(JOIN importers_${function} ", " importers)
      string(APPEND problems "${importers} import ${function}, which the headers "
        "do not declare for Windows ${FLOOR}: look it up at run time, with a fallback\n")
    endforeach()
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
list(LENGTH PROGRAMS count)
list(LENGTH functions dated)
message(STATUS "${count} programs import only Windows' own DLLs; the shipped ones import "
               "only DLLs taken from the system folder, ${dated} functions, all of Windows "
               "${FLOOR}, ask for no newer subsystem and are aware of Remote Desktop hosts")
