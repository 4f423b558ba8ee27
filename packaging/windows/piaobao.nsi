; The Windows installer, made by scripts/windows/build.sh installer:
;   makensis -DSTAGE=<folder> -DVERSION=<version> -DOUTFILE=<setup.exe> piaobao.nsi
; STAGE holds piaobao.exe, libpq.dll and fonts\ (the font files and their copyright).
; An administrator installs for every user (Program Files, HKLM); anyone else for
; themselves (%LOCALAPPDATA%\Programs, HKCU). /S installs or uninstalls silently,
; /D=<folder> names the folder. The uninstaller removes what was installed and leaves
; the Data folder (beside the program, or %APPDATA%\piaobao\Data) to its owner.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel highest

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh

!define NAME "沃岚票宝自由版"
!define EXE "piaobao.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\piaobao"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir ""
ShowInstDetails show
ShowUninstDetails show

Var AllUsers

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${NAME}"

; Every user's Start menu and the 64-bit registry when run by an administrator.
!macro ChooseMode un
Function ${un}ChooseMode
    SetRegView 64
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $AllUsers 1
        SetShellVarContext all
    ${Else}
        StrCpy $AllUsers 0
        SetShellVarContext current
    ${EndIf}
FunctionEnd
!macroend
!insertmacro ChooseMode ""
!insertmacro ChooseMode "un."

Function .onInit
    Call ChooseMode
    ; /D= sets the folder before this runs; otherwise the mode's own place.
    ${If} $INSTDIR == ""
        ${If} $AllUsers == 1
            StrCpy $INSTDIR "$PROGRAMFILES64\piaobao"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\piaobao"
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "${NAME}"
    SetOutPath "$INSTDIR"
    File "${STAGE}\${EXE}"
    File "${STAGE}\libpq.dll"
    SetOutPath "$INSTDIR\fonts"
    File "${STAGE}\fonts\*.*"
    SetOutPath "$INSTDIR"

    ; The uninstaller learns from here how it was installed.
    WriteINIStr "$INSTDIR\uninstall.ini" "install" "allusers" "$AllUsers"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${NAME}"
    CreateShortcut "$SMPROGRAMS\${NAME}\${NAME}.lnk" "$INSTDIR\${EXE}"
    CreateShortcut "$SMPROGRAMS\${NAME}\卸载${NAME}.lnk" "$INSTDIR\uninstall.exe"
    CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\${EXE}"

    ; SHCTX: HKLM for every user, HKCU for one.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    Call un.ChooseMode
    ; The mode of the installation, not of whoever uninstalls.
    ReadINIStr $0 "$INSTDIR\uninstall.ini" "install" "allusers"
    ${If} $0 == "1"
        SetShellVarContext all
    ${ElseIf} $0 == "0"
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; The program's files by name: the Data folder (and whatever else the user keeps
; there) stays, and with it the folder itself.
Section "Uninstall"
    Delete "$INSTDIR\${EXE}"
    Delete "$INSTDIR\libpq.dll"
    Delete "$INSTDIR\fonts\*.ttc"
    Delete "$INSTDIR\fonts\*.txt"
    RMDir "$INSTDIR\fonts"
    Delete "$SMPROGRAMS\${NAME}\${NAME}.lnk"
    Delete "$SMPROGRAMS\${NAME}\卸载${NAME}.lnk"
    RMDir "$SMPROGRAMS\${NAME}"
    Delete "$DESKTOP\${NAME}.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.ini"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
