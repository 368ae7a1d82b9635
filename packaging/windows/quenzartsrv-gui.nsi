; The installer of QuenzartServer GUI for Windows, built with makensis:
;
;   makensis -DVERSION=1.0.0 -DPROGRAM32=... -DPROGRAM64=... -DREADME=...
;            -DOUTFILE=... quenzartsrv-gui.nsi
;
; It installs for the current user unless the operator chooses a machine-wide
; install (which needs administrator rights), so that an operator without them
; can install it. It puts the 64-bit program on 64-bit Windows, else the 32-bit
; one. The Start-menu shortcut starts the panel in the server folder the
; operator picks, because the panel writes its files into its current directory
; and looks for the server there.
;
; Silent install: setup.exe /S [/AllUsers] [/ServerDir=FOLDER] [/D=FOLDER]
; (/D= must come last and holds the rest of the line, blanks included).

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh
!include nsDialogs.nsh

!define PRODUCT "QuenzartServer GUI"
!define PUBLISHER "QuenzartServer GUI 开发组"
!define PROGRAM_FILE "quenzartsrv-gui.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuenzartServerGUI"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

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
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PUBLISHER}"

Var AllUsers       ; 1 for a machine-wide install
Var IsAdmin        ; 1 when the installer runs with administrator rights
Var ServerFolder   ; the shortcut's working folder
Var ServerFolderGiven ; 1 when /ServerDir= names it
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
; server folder.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "现在启动 ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartThePanel
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; Per user: the user's own program folder, shortcut and uninstall entry.
; Machine-wide: Program Files, the common Start menu and HKLM.
Function UseInstallMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

; The default server folder is one that Windows 10 and 11 neither move to a
; cloud drive nor guard against unknown programs, as they often do with
; Documents: per user, a folder in the user's profile; machine-wide, one at
; the root of the system drive, where every user may write.
Function UseDefaultServerFolder
  ${If} $ServerFolderGiven == 1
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

  ; A folder given with /D= wins over the default of the install mode.
  StrCpy $R2 $INSTDIR
  Call UseInstallMode
  ${If} $R2 != ""
    StrCpy $INSTDIR $R2
  ${EndIf}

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

Section "-Program"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "/oname=${PROGRAM_FILE}" "${PROGRAM64}"
  ${Else}
    File "/oname=${PROGRAM_FILE}" "${PROGRAM32}"
  ${EndIf}
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; CreateShortcut takes the current output folder as the working folder.
  CreateDirectory "$ServerFolder"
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
; its folder; removing that install needs administrator rights.
Function un.onInit
  SetShellVarContext current
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "这是为所有用户安装的程序，卸载需要管理员权限。请以管理员身份运行卸载程序。" /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Removes exactly what the installer put in place. The server folder, the
; server and the settings files quenzartsrv.conf and quenzartsrv.ini are the
; operator's and stay; so does anything else in the program folder.
Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\${PROGRAM_FILE}"
  Delete "$INSTDIR\README.txt"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
SectionEnd
