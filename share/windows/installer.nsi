; The ZHQ Application's installer for Windows, made with NSIS by scripts/windows-dist.sh. Per user: it installs
; under the user's own AppData, asks for no administrator, and puts a shortcut in the user's Start menu.
; makensis gets VERSION, STAGE (the folder with the files to install), ICON and OUTPUT from the command line.
; A 64-bit installer for the 64-bit program: it runs wherever the program does, and under Wine without wine32.
Target amd64-unicode
; LZMA file by file: solid LZMA compresses on threads whose order changes its bytes.
SetCompressor lzma
; No file dates in the installer, so that the same files make the same bytes.
SetDateSave off
RequestExecutionLevel user

!define NAME "ZHQ Application"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\net.zhq.zhqapp"

Name "${NAME}"
OutFile "${OUTPUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "FileDescription" "${NAME} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "See LICENSE.txt"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetOutPath "$INSTDIR"
  File "${STAGE}\zhqapp.exe"
  File "${STAGE}\zhqappw.exe"
  File "${STAGE}\SDL2.dll"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The windowed program, which opens no console: started from the Start menu, it puts the application file
  ; in the user's Documents folder.
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\zhqappw.exe" "" "$INSTDIR\zhqappw.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "ZHQ"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zhqappw.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: the user's application files live in Documents, never here.
Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\zhqapp.exe"
  Delete "$INSTDIR\zhqappw.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
