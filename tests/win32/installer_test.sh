#!/usr/bin/env bash
# The program file and its installer under Wine: Glimmerfen.scr needs no DLL beyond the
# system's and carries its version (1.2.0.0, shown as "1.02"), description, icon and saver
# name; the installer puts it in the system folder silently and the uninstaller takes it
# away again.
source "$(dirname "$0")/lib.sh"
start_x
make_prefix
SETUP="$GLIMMERFEN_WIN_BUILD/GlimmerfenSetup.exe"
[ -f "$SETUP" ] || fail "no installer built"

system_dlls="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll user32.dll winmm.dll"
for dll in $(x86_64-w64-mingw32-objdump -p "$SCR" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
  grep -qw "$dll" <<<"$system_dlls" || fail "Glimmerfen.scr needs $dll"
done
pass "only system DLLs are imported"

info=$(probe version "$(winpath "$SCR")") || fail "no version resource"
for want in "fixed 1.2.0.0" "translation 1041 1200" "FileVersion 1.02" "ProductVersion 1.02" \
  "FileDescription 一つの動画を繰り返し再生するスクリーンセーバー" "OriginalFilename Glimmerfen.scr" \
  "saver_name Glimmerfen" "icon yes"; do
  grep -qxF "$want" <<<"$info" || fail "version resource lacks '$want': $info"
done
pass "version 1.2.0.0 shown as 1.02, the Japanese description, the icon, the saver's name"

installed="$WINEPREFIX/drive_c/windows/system32/Glimmerfen.scr"
uninstaller="$WINEPREFIX/drive_c/windows/Glimmerfen/uninstall.exe"
timeout 60 wine "$SETUP" /S >/dev/null 2>&1 || fail "the silent install failed"
cmp -s "$SCR" "$installed" || fail "Glimmerfen.scr is not in the system folder"
[ -f "$uninstaller" ] || fail "no uninstaller"
# Windows' screen-saver settings run it from there.
probe version 'C:\windows\system32\Glimmerfen.scr' | grep -qx "saver_name Glimmerfen" || fail "the installed file is not the saver"
pass "a silent install puts Glimmerfen.scr in the system folder"

timeout 60 wine 'C:\windows\Glimmerfen\uninstall.exe' /S >/dev/null 2>&1 || fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself: wait (at most 30 s) for its work.
for i in $(seq 150); do [ -e "$installed" ] || [ -e "$uninstaller" ] || break; sleep 0.2; done
[ ! -e "$installed" ] || fail "Glimmerfen.scr is still installed"
[ ! -e "$uninstaller" ] || fail "the uninstaller is left"
pass "a silent uninstall removes it again"
