; The installer of QuenzartServer GUI for Windows, built with makensis:
;
;   makensis -DVERSION=1.0.0 -DPROGRAM32=... -DPROGRAM64=... -DREADME=...
;            -DLICENSE=... -DICON=... -DOUTFILE=... quenzartsrv-gui.nsi
;
; With -DSIGN_UNINSTALLER=COMMAND, COMMAND is run with the uninstaller's path
; before the uninstaller goes into the installer (scripts/release.sh signs it
; so); with -DUNINSTALLER_COPY=FILE, that uninstaller is also copied to FILE.
;
; It installs for the current user unless the operator chooses a machine-wide
; install (which needs administrator rights), so that an operator without them
; can install it. It puts the 64-bit program on x64 Windows, else the 32-bit
; one. The Start-menu shortcut starts the panel in the server folder the
; operator picks, because the panel writes its files into its current directory
; and looks for the server there.
;
; Installed again (a new version over an old one), it keeps the program folder
; and the server folder of the install of the same mode, read back from its
; uninstall entry. An install of the other mode stays as it is, and is named
; on the install-mode page and in the log.
;
; The uninstaller of a machine-wide install started without administrator
; rights (as Settings > Apps starts it) starts itself again with them, as
; Windows' "runas" verb asks for them, with the arguments it was given.
;
; Silent install: setup.exe /S [/AllUsers] [/ServerDir=FOLDER] [/D=FOLDER]
; (/D= must come last and holds the rest of the line, blanks included). While
; the installed panel runs, a silent install changes nothing, writes a line to
; the standard error the caller gave, and ends with exit code 32
; (ERROR_SHARING_VIOLATION).

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include x64.nsh
!include WinVer.nsh
!include nsDialogs.nsh

!define PRODUCT "QuenzartServer GUI"
!define PUBLISHER "QuenzartServer GUI 开发组"
!define PROGRAM_FILE "quenzartsrv-gui.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuenzartServerGUI"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The uninstaller started again with administrator rights gets this too, so
; that it asks for them once.
!define RESTARTED_OPTION "/Restarted"
; From winnt.h: the access right and the classes of GetTokenInformation.
!define TOKEN_QUERY 0x0008
!define TokenUser 1
!define TokenElevationType 18
!define TokenElevationTypeFull 2

Name "${PRODUCT}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Copyright (c) 2026 The QuenzartServer GUI developers"

!ifdef SIGN_UNINSTALLER
  !uninstfinalize '"${SIGN_UNINSTALLER}" "%1"' = 0
!endif
!ifdef UNINSTALLER_COPY
  !uninstfinalize 'cp "%1" "${UNINSTALLER_COPY}"' = 0
!endif

Var AllUsers       ; 1 for a machine-wide install
Var IsAdmin        ; 1 when the installer runs with administrator rights
Var ServerFolder   ; the shortcut's working folder
Var ServerFolderGiven ; 1 when /ServerDir= names it
Var InstallFolderGiven ; 1 when /D= names the program folder
Var ForUserRadio
Var ForAllRadio

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
Page custom InstallModePage InstallModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_DIRECTORYPAGE_VARIABLE $ServerFolder
!define MUI_PAGE_HEADER_TEXT "选择服务器文件夹"
!define MUI_PAGE_HEADER_SUBTEXT "面板在这个文件夹中查找 quenzartsrv.exe，并把 quenzartsrv.conf 和 quenzartsrv.ini 写在这里。"
!define MUI_DIRECTORYPAGE_TEXT_TOP "请选择 quenzartsrv.exe 所在的文件夹。开始菜单中的快捷方式以它为“起始位置”。文件夹不存在时将新建；卸载时不会删除它和其中的任何文件。"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "服务器文件夹"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The finish page offers to start the panel as the shortcut will: in the
; server folder. Not when the installer runs elevated (see
; LeaveOutTheStartWhenElevated): the panel, and the server it starts, would
; have rights that a later panel of the same user started from the shortcut
; lacks, and that panel could not stop that server.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "现在启动 ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartThePanel
!define MUI_PAGE_CUSTOMFUNCTION_SHOW LeaveOutTheStartWhenElevated
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; Says a line in the install log and, in a silent run, on the standard error
; that the caller gave (a deployment tool, or `start /wait setup.exe /S
; 2>setup.log`): a silent run shows no log. Written in the ANSI code page.
!macro DefineLog PREFIX
Function ${PREFIX}Log
  Exch $0
  Push $1
  DetailPrint $0
  ${If} ${Silent}
    System::Call 'kernel32::GetStdHandle(i -12)p.r1'
    ${If} $1 P<> 0
    ${AndIf} $1 P<> -1
      FileWrite $1 "${PRODUCT}: $0$\r$\n"
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro DefineLog ""
!insertmacro DefineLog "un."

; Windows refuses to open a running program's file for writing
; (ERROR_SHARING_VIOLATION), so the panel's program file cannot be replaced or
; removed while the panel runs. Checked before anything is changed, so that an
; install or removal over a running panel leaves the installed one whole: the
; operator is asked to close the panel and retry; a silent run ends.
!macro DefineWaitUntilThePanelIsClosed PREFIX
Function ${PREFIX}WaitUntilThePanelIsClosed
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM_FILE}"
      Return
    ${EndIf}
    ClearErrors
    FileOpen $0 "$INSTDIR\${PROGRAM_FILE}" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    ${If} ${Silent}
      Push "面板正在运行，无法替换 $INSTDIR\${PROGRAM_FILE}：什么也没有改动。请关闭面板后再运行。"
      Call ${PREFIX}Log
      SetErrorLevel 32
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} 正在运行，无法替换 $INSTDIR\${PROGRAM_FILE}。$\r$\n$\r$\n请关闭面板（它启动的服务器会随之停止），然后点击“重试”。点击“取消”则什么也不改动。" \
      /SD IDCANCEL IDRETRY retry
      Push "面板正在运行：什么也没有改动。"
      Call ${PREFIX}Log
      Abort
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro DefineWaitUntilThePanelIsClosed ""
!insertmacro DefineWaitUntilThePanelIsClosed "un."

; Per user: the user's own program folder, shortcut and uninstall entry.
; Machine-wide: Program Files, the common Start menu and HKLM. An install of
; the mode already there keeps its folder.
Function UseInstallMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${If} $InstallFolderGiven == 1
    Return
  ${EndIf}
  ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $INSTDIR != ""
    Return
  ${EndIf}
  ${If} $AllUsers == 1
    ; The x64 program on x64 Windows, the 32-bit one in the 32-bit folder.
    ${If} ${IsNativeAMD64}
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
    ${EndIf}
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

; The default server folder is one that Windows 10 and 11 neither move to a
; cloud drive nor guard against unknown programs, as they often do with
; Documents: per user, a folder in the user's profile; machine-wide, one at
; the root of the system drive (see MakeTheServerFolder for its rights). An
; install of the mode already there keeps its server folder, where the
; operator's settings are.
Function UseDefaultServerFolder
  ${If} $ServerFolderGiven == 1
    Return
  ${EndIf}
  ReadRegStr $ServerFolder SHCTX "${UNINSTALL_KEY}" "ServerFolder"
  ${If} $ServerFolder != ""
    Return
  ${EndIf}
  ${If} $AllUsers == 1
    StrCpy $0 $WINDIR 3
    StrCpy $ServerFolder "$0QuenzartServer"
  ${Else}
    StrCpy $ServerFolder "$PROFILE\QuenzartServer"
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $IsAdmin 0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}

  ${GetParameters} $R0
  StrCpy $AllUsers 0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $IsAdmin == 0
    MessageBox MB_ICONSTOP "为本机所有用户安装需要管理员权限。请以管理员身份运行安装程序。" /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
  ; The page starts on the machine-wide mode when that install is there, this
  ; user has none of their own and the installer may change it; a silent
  ; install does what its options say.
  ${IfNot} ${Silent}
  ${AndIf} $IsAdmin == 1
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $1 == ""
      StrCpy $AllUsers 1
    ${EndIf}
  ${EndIf}

  ; A folder given with /D= wins over the install's own and the default.
  StrCpy $InstallFolderGiven 0
  ${If} $INSTDIR != ""
    StrCpy $InstallFolderGiven 1
  ${EndIf}
  Call UseInstallMode

  ; "/ServerDir=C:\a folder", quoted whole as programs that start the
  ; installer quote an argument with blanks, read as /ServerDir="C:\a folder".
  ${WordReplace} $R0 '"/ServerDir=' '/ServerDir="' "+" $R0
  StrCpy $ServerFolderGiven 0
  ClearErrors
  ${GetOptions} $R0 "/ServerDir=" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 != ""
    StrCpy $ServerFolder $R1
    StrCpy $ServerFolderGiven 1
  ${EndIf}
  Call UseDefaultServerFolder
FunctionEnd

Function InstallModePage
  !insertmacro MUI_HEADER_TEXT "选择安装方式" "为当前用户安装不需要管理员权限。"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "仅为我安装（推荐，不需要管理员权限）"
  Pop $ForUserRadio
  ${NSD_CreateRadioButton} 0 30u 100% 12u "为这台计算机的所有用户安装（安装到 Program Files）"
  Pop $ForAllRadio
  ${If} $IsAdmin == 0
    EnableWindow $ForAllRadio 0
    ${NSD_CreateLabel} 12u 46u 95% 24u "为所有用户安装需要管理员权限：请以管理员身份运行安装程序。"
    Pop $0
  ${EndIf}
  ; The installs already there; the one of the other mode stays as it is.
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $0 ""
  ${If} $1 != ""
    StrCpy $0 "已为当前用户安装在：$1$\r$\n"
  ${EndIf}
  ${If} $2 != ""
    StrCpy $0 "$0已为所有用户安装在：$2$\r$\n"
  ${EndIf}
  ${If} $0 != ""
    ${NSD_CreateLabel} 0 74u 100% 60u "$0选择同一种方式将更新那份安装，保留它的文件夹和服务器文件夹；另一种方式的安装保持不变，可在“程序和功能”中卸载。"
    Pop $0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ForAllRadio
  ${Else}
    ${NSD_Check} $ForUserRadio
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function StartThePanel
  ExecShell "open" "${SHORTCUT}"
FunctionEnd

; Elevated means the raised half of a split token (TokenElevationTypeFull):
; an administrator on Vista and later with UAC on, after the consent prompt.
; Windows XP and Server 2003 have no split token (GetTokenInformation refuses
; the class there), nor has Vista and later with UAC off: a panel started now
; has the very rights the shortcut will give it, so the box stays.
Function LeaveOutTheStartWhenElevated
  System::Call 'advapi32::OpenProcessToken(p -1, i ${TOKEN_QUERY}, *p .r1) i .r0'
  ${If} $0 == 0
    Return
  ${EndIf}
  System::Call 'advapi32::GetTokenInformation(p r1, i ${TokenElevationType}, *i .r2, i 4, *i .r3) i .r0'
  System::Call 'kernel32::CloseHandle(p r1)'
  ${If} $0 != 0
  ${AndIf} $2 == ${TokenElevationTypeFull}
    ${NSD_Uncheck} $mui.FinishPage.Run
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function InstallModePageLeave
  ${NSD_GetState} $ForAllRadio $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call UseInstallMode
  Call UseDefaultServerFolder
FunctionEnd

; The machine-wide server folder, when the installer makes it, gets rights of
; its own: a folder made under the drive's root inherits "Authenticated Users:
; Modify" there (Vista and later), so that any user could replace the server
; program. Administrators, SYSTEM and the installing user may change
; everything; users may read and run everything and create files, and each may
; change and replace only the files they created (CREATOR OWNER), such as the
; settings files the panel writes under a temporary name and moves over the
; old ones. Windows XP and Server 2003 need nothing: the root's inherited
; rights there already let users create files and change only their own. The
; per-user folder keeps the rights of the user's profile.
Function MakeTheServerFolder
  ${If} ${FileExists} "$ServerFolder\*.*"
    Return
  ${EndIf}
  CreateDirectory "$ServerFolder"
  ${If} $AllUsers != 1
  ${OrIfNot} ${AtLeastWinVista}
    Return
  ${EndIf}
  ; The installing user by SID: a DOMAIN\name that does not resolve (a
  ; renamed account, a domain out of reach) makes icacls refuse the whole
  ; line, and the folder would keep what it inherits.
  Call InstallingUserSid
  Pop $2
  ${If} $2 == ""
    Push "无法取得安装用户的 SID：服务器文件夹 $ServerFolder 只有管理员可以更改其中的程序，安装用户也不例外。"
    Call Log
    Call KeepTheDetailsShown
  ${Else}
    StrCpy $2 "*$2:(OI)(CI)F "
  ${EndIf}
  ; By the system's own icacls, never one found beside the installer.
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$ServerFolder" /inheritance:r /grant \
    *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F $2*S-1-3-0:(OI)(IO)M \
    *S-1-5-32-545:(OI)(CI)RX *S-1-5-32-545:(WD)'
  Pop $0
  ${If} $0 != 0
    Push "无法设置服务器文件夹 $ServerFolder 的权限（icacls 的退出代码：$0）：它保留从上级文件夹继承的权限，其他用户也能更改或替换其中的程序。请以管理员身份检查这个文件夹的权限。"
    Call Log
    Call KeepTheDetailsShown
  ${EndIf}
FunctionEnd

; The SID of the user the installer runs as (S-1-5-21-...), on the stack;
; "" when Windows does not tell it.
Function InstallingUserSid
  Push $R9
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $R9 ""
  System::Call 'advapi32::OpenProcessToken(p -1, i ${TOKEN_QUERY}, *p .r1) i .r0'
  ${If} $0 != 0
    ; TOKEN_USER: the SID's address first, the SID itself after it.
    System::Call 'advapi32::GetTokenInformation(p r1, i ${TokenUser}, p 0, i 0, *i .r2)'
    ${If} $2 > 0
      System::Alloc $2
      Pop $3
      System::Call 'advapi32::GetTokenInformation(p r1, i ${TokenUser}, p r3, i r2, *i .r2) i .r0'
      ${If} $0 != 0
        System::Call '*$3(p .r2)'
        System::Call 'advapi32::ConvertSidToStringSidW(p r2, *p .r0) i .r2'
        ${If} $2 != 0
          System::Call 'kernel32::lstrcpynW(w .R9, p r0, i ${NSIS_MAX_STRLEN})'
          System::Call 'kernel32::LocalFree(p r0)'
        ${EndIf}
      ${EndIf}
      System::Free $3
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
  Exch $R9
FunctionEnd

; A failure the operator must see: the installer stays on its details page,
; the details shown, instead of going on to the last page by itself.
Function KeepTheDetailsShown
  SetDetailsView show
  SetAutoClose false
FunctionEnd

Section "-Program"
  Call WaitUntilThePanelIsClosed
  ${If} $AllUsers == 1
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $1 "仅为当前用户"
  ${Else}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $1 "为所有用户"
  ${EndIf}
  ${If} $0 != ""
    Push "另有一份$1的安装在 $0：它保持不变。"
    Call Log
  ${EndIf}

  SetOutPath "$INSTDIR"
  ; Windows 10 on ARM64 runs no x64 program; Windows 11 there would, but the
  ; 32-bit one serves it as well.
  ${If} ${IsNativeAMD64}
    File "/oname=${PROGRAM_FILE}" "${PROGRAM64}"
  ${Else}
    File "/oname=${PROGRAM_FILE}" "${PROGRAM32}"
  ${EndIf}
  File "/oname=README.txt" "${README}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; CreateShortcut takes the current output folder as the working folder.
  Call MakeTheServerFolder
  SetOutPath "$ServerFolder"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM_FILE}" "" "$INSTDIR\${PROGRAM_FILE}" 0 \
    SW_SHOWNORMAL "" "Quenzart 服务器控制面板"

  ; SHCTX is HKLM for a machine-wide install, else HKCU.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_FILE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "ServerFolder" "$ServerFolder"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller belongs to the machine-wide install when HKLM's entry names
; its folder; removing that install needs administrator rights. Windows starts
; an uninstall entry's program as its manifest asks, without them (the
; installer's RequestExecutionLevel applies to it too), so the uninstaller
; starts itself again with the "runas" verb, which asks for them as Windows
; does (the consent prompt from Vista on, the Run As dialog on XP), with the
; arguments it was given (/S among them) and ${RESTARTED_OPTION}, and ends. A
; start that still lacks them, or a refused prompt, removes nothing and ends
; with exit code 740 (ERROR_ELEVATION_REQUIRED). A per-user install asks for
; nothing.
;
; QUENZART_REPLAY_ACCOUNT_TYPE=User in the environment replays, for the first
; start only, the answer of an administrator without elevation on Vista and
; later, which Wine never gives; it can only make the uninstaller ask for
; rights, never skip the check.
Function un.onInit
  SetShellVarContext current
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != $INSTDIR
    Return
  ${EndIf}
  SetShellVarContext all
  UserInfo::GetAccountType
  Pop $1
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "${RESTARTED_OPTION}" $2
  ${If} ${Errors}
    ReadEnvStr $2 QUENZART_REPLAY_ACCOUNT_TYPE
    ${If} $2 == "User"
      StrCpy $1 "User"
    ${EndIf}
    ${If} $1 != "Admin"
      StrCpy $R0 "$R0 ${RESTARTED_OPTION}"
      Push "卸载为所有用户安装的程序需要管理员权限：以管理员身份重新启动卸载程序，参数：$R0"
      Call un.Log
      ClearErrors
      ExecShell "runas" "$INSTDIR\${UNINSTALLER}" "$R0"
      ${If} ${Errors}
        Push "未能以管理员身份启动卸载程序（权限请求被拒绝或无法显示）：什么也没有卸载。"
        Call un.Log
        MessageBox MB_ICONSTOP "未能以管理员身份启动卸载程序：什么也没有卸载。$\r$\n$\r$\n卸载为所有用户安装的程序需要管理员权限，请在权限请求中选择“是”。" /SD IDOK
        SetErrorLevel 740
      ${EndIf}
      Quit
    ${EndIf}
  ${ElseIf} $1 != "Admin"
    Push "以管理员身份重新启动的卸载程序仍然没有管理员权限：什么也没有卸载。"
    Call un.Log
    MessageBox MB_ICONSTOP "这是为所有用户安装的程序，卸载需要管理员权限，但卸载程序没有得到这些权限：什么也没有卸载。请用管理员账户运行卸载程序。" /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
FunctionEnd

; Removes exactly what the installer put in place. The server folder, the
; server and the settings files quenzartsrv.conf and quenzartsrv.ini are the
; operator's and stay; so does anything else in the program folder.
Section "Uninstall"
  Call un.WaitUntilThePanelIsClosed
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\${PROGRAM_FILE}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; The uninstaller runs from a copy of itself, and the original may not have
  ; ended yet: its file goes once it has, waited for up to five seconds.
  StrCpy $0 0
  ${Do}
    Delete "$INSTDIR\${UNINSTALLER}"
    ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    ${OrIf} $0 >= 50
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $0 $0 + 1
  ${Loop}
  RMDir "$INSTDIR"
SectionEnd
