#!/usr/bin/env bash
# Makes the Wine prefix that every Wine test copies, once per test run: wineboot on a
# private Xvfb, then the two settings this machine needs (Wine's Direct3D draws through GDI
# under Xvfb; the dialog's Japanese font is served by IPAGothic).
set -euo pipefail
prefix="$1"
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" WINEPREFIX="$prefix" WINEDEBUG=-all
timeout 240 wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >/dev/null 2>&1
for face in "MS UI Gothic" "ＭＳ Ｐゴシック" "MS Gothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAGothic /f >/dev/null 2>&1
done
timeout 60 wineserver -w
[ -f "$prefix/system.reg" ] && [ -f "$prefix/user.reg" ] || { echo "no Wine prefix made" >&2; exit 1; }
echo "Wine prefix ready"
