#!/usr/bin/env bash
# "/s" with a movie whose reading hangs: the saver's window still comes up, ends on a pointer
# move and on a key, and the process ends with status 0 while its movie's loader is stuck;
# a movie whose data comes late is laid out, when it comes, as one that opens at once.
# Two hangs: a FIFO that a writer holds open and never writes to (the first read, DirectShow's
# look at the first bytes, waits for ever), and a file system whose reads wait on a gate
# (tools/gated_fs.py), where the file opens, has its size, and its data comes late or never.
source "$(dirname "$0")/lib.sh"
start_x
make_prefix

red=255,0,0 blue=32,80,224 cyan=0,255,255
store BGColor 255

# Runs the saver and checks the movie hangs: the saver holds $1 open and no movie comes.
start_hung() {
  xdotool mousemove 5 5
  sleep 0.3
  run_scr /s
  probe wait "SAVER Screen" 15 >/dev/null || fail "$2: no saver window while the movie hangs"
  local i
  for i in $(seq 50); do
    ls -l "/proc/$scr_pid/fd" 2>/dev/null | grep -q "$1" && break
    sleep 0.1
  done
  ls -l "/proc/$scr_pid/fd" 2>/dev/null | grep -q "$1" || fail "$2: the saver never opened the movie"
  sleep 1
  shot
  near "$(pixel 512 384)" "$red" || fail "$2: the centre is $(pixel 512 384), not the background"
}

# Ends the saver with xdotool's $1, checks the window goes and the process ends with 0.
end_by() {
  xdotool $1
  probe gone "SAVER Screen" 1.5 || fail "$2: the saver window stays after $1"
  wait_exit "$scr_pid" 10 || fail "$2: the process stays after $1"
  local status=0
  wait "$scr_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$2: exit status $status after $1"
}

# --- a FIFO nobody writes to ------------------------------------------------------------------
mkfifo "$work/hung.mp4"
sleep 3600 >"$work/hung.mp4" &
started_pids+=("$!")
store MovName "$(winpath "$work/hung.mp4")"
for input in "mousemove_relative 1 0" "key shift"; do
  start_hung hung.mp4 "FIFO"
  end_by "$input" "FIFO"
  pass "FIFO: $input ends the saver while its movie hangs, status 0"
done

# --- files whose data waits on a gate ---------------------------------------------------------
ffmpeg -loglevel error -f lavfi -i "color=c=0x2050e0:s=320x240:r=25:d=2" -c:v libx264 -pix_fmt yuv420p \
  "$work/movie.mp4"
mkdir "$work/mnt" "$work/gates"
/usr/bin/python3 "$(dirname "$0")/tools/gated_fs.py" "$work/movie.mp4" "$work/gates" "$work/mnt" late.mp4 never.mp4 \
  >"$work/gated_fs.log" 2>&1 &
started_pids+=("$!")
# Every gate opens before the test's processes end: a read left waiting would hold up the
# Wine server, which waits on the same file's pages.
trap 'touch "$work/gates/late.mp4" "$work/gates/never.mp4"; cleanup; umount -l "$work/mnt" 2>/dev/null || true' EXIT
for i in $(seq 50); do [ -e "$work/mnt/never.mp4" ] && break; sleep 0.1; done
[ -e "$work/mnt/never.mp4" ] || fail "the gated file system did not mount: $(cat "$work/gated_fs.log")"

# Late: full screen below a caption at the top left, as when the movie opens at once.
store MovName "$(winpath "$work/mnt/late.mp4")"
store PlaySize 3
store Strflg 1
store LblStr "        "
store LblPos 0
store LblBColor 16776960  # cyan
store LblFontSize 20
start_hung late.mp4 "gated, opened late"
near "$(pixel 2 2)" "$cyan" || fail "the caption at the top left is $(pixel 2 2) while the movie waits"
touch "$work/gates/late.mp4"
for i in $(seq 75); do
  shot
  near "$(pixel 900 100)" "$blue" && break
  sleep 0.2
done
for p in "900 100" "1 766" "1022 766"; do
  near "$(pixel $p)" "$blue" || fail "the late movie at $p is $(pixel $p)"
done
near "$(pixel 2 2)" "$cyan" || fail "the caption at the top left is $(pixel 2 2) over the late movie"
near "$(pixel 900 2)" "$red" || fail "above the late movie, beside the caption: $(pixel 900 2), not the background"
pass "a movie whose data comes late is laid out full screen below the caption"
end_by "key shift" "gated, opened late"

store MovName "$(winpath "$work/mnt/never.mp4")"
start_hung never.mp4 "gated, never opened"
end_by "mousemove_relative 1 0" "gated, never opened"
pass "gated: a pointer move ends the saver while its movie's reads wait, status 0"
