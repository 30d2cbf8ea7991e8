; The 64-bit installer of the Windows programs: both programs and the text
; on running them in Program Files, a Start-menu folder, and an uninstaller
; listed under Apps. makensis gets BINDIR (the built programs), SRCDIR (this
; folder), VERSION and OUTFILE with /D.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "x64.nsh"

Name "Lens ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Lens"
InstallDirRegKey HKLM "Software\Lens" "InstallDir"
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lens"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Lens"
  SetRegView 64
  SetShellVarContext all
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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Lens developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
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
