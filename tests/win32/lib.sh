# Shared by the Wine tests: a private Xvfb, a private Wine prefix (a copy of the run's
# template), the built program and the probe that reads its windows back.
# Every wait is bounded; a test fails at its first failed check.
set -euo pipefail

: "${GLIMMERFEN_WIN_BUILD:?the Windows build folder}"
: "${GLIMMERFEN_WINE_TEMPLATE:?the Wine prefix made by make_prefix.sh}"
SCR="$GLIMMERFEN_WIN_BUILD/Glimmerfen.scr"
PROBE="$GLIMMERFEN_WIN_BUILD/test-tools/glimmerfen_probe.exe"
OPTION_KEY='HKCU\Software\Glimmerfen\Option'
export WINEDEBUG=-all

work=$(mktemp -d)
xvfb_pid=""
started_pids=()

cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Ends only what runs in this test's own prefix.
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# A private X server; -noreset keeps the pointer where a test puts it.
start_x() {
  local geometry="${1:-1024x768x24}"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$geometry" -noreset -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  local i
  for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
}

# A prefix of the test's own: the template's files linked, its registry copied, since
# registry files are the only ones a run rewrites in place.
make_prefix() {
  export WINEPREFIX="$work/prefix"
  cp -al "$GLIMMERFEN_WINE_TEMPLATE" "$WINEPREFIX"
  local reg
  for reg in system.reg user.reg userdef.reg; do
    rm -f "$WINEPREFIX/$reg"
    cp "$GLIMMERFEN_WINE_TEMPLATE/$reg" "$WINEPREFIX/$reg"
  done
  # One server for the whole test: a program started while an idle server is shutting down
  # can find no server at all.
  wineserver -p
}

store() {
  wine reg add "$OPTION_KEY" /v "$1" /d "$2" /f >"$work/reg.out" 2>&1 || fail "could not store $1: $(tail -3 "$work/reg.out")"
}

# Reads the store back through regedit's export (UTF-16, so Japanese survives; reg.exe
# prints in an 8-bit code page). Only text values (REG_SZ) appear as "key"="text".
export_store() {
  rm -f "$work/store.reg"
  wine regedit /E "$(winpath "$work/store.reg")" 'HKEY_CURRENT_USER\Software\Glimmerfen\Option' >/dev/null 2>&1 || true
  if [ -f "$work/store.reg" ]; then iconv -f UTF-16 -t UTF-8 "$work/store.reg" | tr -d '\r' >"$work/store.txt"; else : >"$work/store.txt"; fi
}
# The text of one key from the last export; fails when it is absent or not a text value.
stored() {
  local line
  line=$(grep -m1 "^\"$1\"=\"" "$work/store.txt") || return 1
  line=${line#*=\"}
  line=${line%\"}
  line=${line//\\\"/\"}
  printf '%s' "${line//\\\\/\\}"
}
stored_count() { grep -c '^"[A-Za-z]*"="' "$work/store.txt" || true; }

# A Windows path for a file of this machine (Wine's drive Z: is the root).
winpath() { echo "Z:${1//\//\\}"; }

# Starts the program; its pid in $scr_pid.
run_scr() {
  wine "$SCR" "$@" >>"$work/scr.log" 2>&1 &
  scr_pid=$!
  started_pids+=("$scr_pid")
}

# Waits at most $2 seconds for process $1 to end.
wait_exit() {
  local pid=$1 seconds=$2 i
  for i in $(seq $((seconds * 20))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

probe() { wine "$PROBE" "$@" 2>/dev/null | tr -d '\r'; }

# The colour of the screen at x, y as "r,g,b".
shot() { import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"; }
pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r+.5)],%[fx:int(255*p{$1,$2}.g+.5)],%[fx:int(255*p{$1,$2}.b+.5)]" info:; }

# True when colour $1 ("r,g,b") is within 40 of $2 in every channel (the movie is decoded).
near() {
  local IFS=,
  read -r r1 g1 b1 <<<"$1"
  read -r r2 g2 b2 <<<"$2"
  local d
  for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do [ "${d#-}" -le 40 ] || return 1; done
}
