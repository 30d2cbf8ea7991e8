; The 64-bit installer of the Windows programs: both programs and the text
; on running them in Program Files, a Start-menu folder, and an uninstaller
; listed under Apps. makensis gets BINDIR (the built programs), SRCDIR (this
; folder), VERSION, ICON (the programs' icon) and OUTFILE with /D, and SIGN
; (a command that signs a file in place) when the build signs.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; A file that cannot be replaced ends the installation: skipping it would
; leave programs of two versions side by side.
AllowSkipFiles off

!include "x64.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "Lens ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Lens"
InstallDirRegKey HKLM "Software\Lens" "InstallDir"
ShowInstDetails show
Icon "${ICON}"
UninstallIcon "${ICON}"

!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"'
!endif

; What Explorer's Details tab shows of the installer.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Lens"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Lens ${VERSION} installer"
VIAddVersionKey /LANG=1033 "CompanyName" "Lens developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) Lens developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lens"
; The exit code of an installer or uninstaller that refuses to run while the
; programs do.
!define EXIT_RUNNING 3
; The exit code of an installer given a folder it cannot install in.
!define EXIT_FOLDER 4

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Refuses to go on while a program of the installed Lens runs (Windows keeps
; a running program's file from being replaced or removed): the user may
; close it and retry; a silent run ends with exit code EXIT_RUNNING and
; changes nothing.
!macro REFUSE_WHILE_RUNNING un
Function ${un}RefuseWhileRunning
  retry:
  StrCpy $1 ""
  ${If} ${FileExists} "$INSTDIR\lensview.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\lensview.exe" a
    ${If} ${Errors}
      StrCpy $1 "Lensview"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\lensfind.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\lensfind.exe" a
    ${If} ${Errors}
      StrCpy $1 "$1 Lensfind"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  ${If} $1 != ""
    DetailPrint "Lens is running ($1) from $INSTDIR: nothing was changed."
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Lens is running from $INSTDIR ($1).$\r$\n$\r$\nClose it, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

; Refuses the folder asked for with exit code EXIT_FOLDER, installing
; nothing; $R1 says why.
Function RefuseFolder
  MessageBox MB_OK|MB_ICONSTOP "$R1$\r$\n$\r$\nNothing was installed." /SD IDOK
  SetErrorLevel ${EXIT_FOLDER}
  Quit
FunctionEnd

; A folder given with /D that NSIS cannot use (a relative path, a drive or
; network share that is not there, a file in its way, characters a name
; cannot have) is silently replaced by the default one, and a silent run
; would install there and end with 0. The folder as given is the command
; line's end: NSIS takes /D= and all after it off $CMDLINE. A /D= that NSIS
; did not take (in quotes, as a path with spaces gets them from many tools)
; stays in $CMDLINE and would be ignored as silently.
Function .onInit
  ${GetParameters} $0
  StrLen $2 $0
  StrCpy $1 0
  ${DoWhile} $1 < $2
    StrCpy $3 $0 3 $1
    ${If} $3 == "/D="
      StrCpy $R1 "The folder to install in was not taken: /D= must come last, with no quotes around it or the folder, even one with spaces."
      Call RefuseFolder
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  System::Call 'kernel32::GetCommandLineW() t .r0'
  StrLen $1 $CMDLINE
  StrCpy $2 $0 $1
  StrCpy $3 $0 4 $1
  ${If} $2 == $CMDLINE
  ${AndIf} $3 == " /D="
    IntOp $1 $1 + 4
    StrCpy $R0 $0 "" $1
    ; NSIS drops the trailing backslashes itself.
    StrCpy $R2 $R0
    ${Do}
      StrCpy $3 $R2 1 -1
      ${IfThen} $3 != "\" ${|} ${ExitDo} ${|}
      StrCpy $R2 $R2 -1
    ${Loop}
    ${If} $R2 != $INSTDIR
      StrCpy $R1 "Lens cannot be installed in $R0: a folder is a full path, such as C:\Lens, on a drive or network share"
      StrCpy $R1 "$R1 that is there, with no file in its way and none of the characters < > : $\" / | ? * in its names."
      Call RefuseFolder
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Lens"
  SetRegView 64
  SetShellVarContext all
  Call RefuseWhileRunning
  ; A folder NSIS takes may still be one that cannot be made (no right to,
  ; a share that refuses writing): nothing is written then.
  ClearErrors
  CreateDirectory "$INSTDIR"
  ${If} ${Errors}
    StrCpy $R1 "Lens cannot be installed in $INSTDIR: the folder cannot be created."
    Call RefuseFolder
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${BINDIR}/lensview.exe"
  File "${BINDIR}/lensfind.exe"
  File "${SRCDIR}/README.txt"
  CreateDirectory "$SMPROGRAMS\Lens"
  CreateShortcut "$SMPROGRAMS\Lens\Lensview.lnk" "$INSTDIR\lensview.exe" "" "$INSTDIR\lensview.exe" 0
  CreateShortcut "$SMPROGRAMS\Lens\Lensfind.lnk" "$INSTDIR\lensfind.exe" "" "$INSTDIR\lensfind.exe" 0
  CreateShortcut "$SMPROGRAMS\Lens\Read me.lnk" "$INSTDIR\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Lens" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lens"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lensview.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Lens developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size the Apps list shows, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Call un.RefuseWhileRunning
  Delete "$SMPROGRAMS\Lens\Lensview.lnk"
  Delete "$SMPROGRAMS\Lens\Lensfind.lnk"
  Delete "$SMPROGRAMS\Lens\Read me.lnk"
  RMDir "$SMPROGRAMS\Lens"
  Delete "$INSTDIR\lensview.exe"
  Delete "$INSTDIR\lensfind.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Lens"
SectionEnd
