#!/usr/bin/env bash
# "/s" with a movie whose reading never ends: a FIFO that a writer holds open and never
# writes to, so opening it succeeds and the first read (DirectShow's look at the first bytes)
# waits for ever. The saver's window still comes up, ends on a pointer move and on a key,
# and the process ends with status 0 while its loader is still stuck.
source "$(dirname "$0")/lib.sh"
start_x
make_prefix

mkfifo "$work/hung.mp4"
sleep 3600 >"$work/hung.mp4" &
started_pids+=("$!")
store MovName "$(winpath "$work/hung.mp4")"
store BGColor 255  # red

for input in "mousemove_relative 1 0" "key shift"; do
  xdotool mousemove 5 5
  sleep 0.3
  run_scr /s
  probe wait "SAVER Screen" 15 >/dev/null || fail "$input: no saver window while the movie hangs"
  # The reader is stuck: the saver holds the FIFO open and no movie comes.
  for i in $(seq 50); do
    ls -l "/proc/$scr_pid/fd" 2>/dev/null | grep -q "hung.mp4" && break
    sleep 0.1
  done
  ls -l "/proc/$scr_pid/fd" 2>/dev/null | grep -q "hung.mp4" || fail "$input: the saver never opened the movie"
  sleep 1
  shot
  near "$(pixel 512 384)" 255,0,0 || fail "$input: the centre is $(pixel 512 384), not the background"
  xdotool $input
  probe gone "SAVER Screen" 1.5 || fail "$input: the saver window stays while the movie hangs"
  wait_exit "$scr_pid" 10 || fail "$input: the process stays while the movie hangs"
  status=0
  wait "$scr_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$input: exit status $status"
  pass "$input ends the saver while its movie hangs, status 0"
done
