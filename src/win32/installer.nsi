; The Windows installer of Glimmerfen.scr: it goes into the system folder, where Windows'
; screen-saver settings list it, and the uninstaller takes it away again. /S runs silent.
Unicode true
; A 64-bit installer for the 64-bit program: it sees the 64-bit system folder and registry.
Target amd64-unicode
!ifndef SCR_FILE
  !error "SCR_FILE: the built Glimmerfen.scr"
!endif
!ifndef OUT_FILE
  !define OUT_FILE "GlimmerfenSetup.exe"
!endif

Name "Glimmerfen ${VERSION_SHOWN}"
OutFile "${OUT_FILE}"
RequestExecutionLevel admin
InstallDir "$SYSDIR"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerfen"

Section "Glimmerfen"
  SetOutPath "$SYSDIR"
  File "/oname=Glimmerfen.scr" "${SCR_FILE}"
  SetOutPath "$WINDIR\Glimmerfen"
  WriteUninstaller "$WINDIR\Glimmerfen\uninstall.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Glimmerfen"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION_SHOWN}"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$WINDIR\Glimmerfen\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$WINDIR\Glimmerfen\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SYSDIR\Glimmerfen.scr"
  DeleteRegKey HKLM "${UNINST_KEY}"
  Delete "$WINDIR\Glimmerfen\uninstall.exe"
  RMDir "$WINDIR\Glimmerfen"
SectionEnd
