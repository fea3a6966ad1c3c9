#!/usr/bin/env bash
# "/s" on two monitors (a Xephyr with two Xinerama heads, inside a private Xvfb): the window
# covers both, the movie is at the centre of the primary one, the other shows the background.
# Without RandR in the nested server, Wine takes its monitors from Xinerama.
source "$(dirname "$0")/lib.sh"
start_x 2600x800x24
outer=$DISPLAY
exec 3>"$work/inner"
Xephyr -displayfd 3 +xinerama -extension RANDR -screen 1280x720 -screen 1280x720 -noreset -nolisten tcp >/dev/null 2>&1 &
started_pids+=($!)
exec 3>&-
for i in $(seq 100); do [ -s "$work/inner" ] && break; sleep 0.1; done
[ -s "$work/inner" ] || fail "Xephyr did not start"
export DISPLAY=":$(cat "$work/inner")"
make_prefix

blue=32,80,224 green=32,224,80 red=255,0,0
ffmpeg -loglevel error -f lavfi -i "color=c=0x2050e0:s=320x240:r=25:d=1[a];color=c=0x20e050:s=320x240:r=25:d=1[b];[a][b]concat=n=2:v=1" \
  -c:v libx264 -pix_fmt yuv420p "$work/movie.mp4"
store MovName "$(winpath "$work/movie.mp4")"
store BGColor 255
xdotool mousemove 5 5
sleep 0.3
run_scr /s
probe wait "SAVER Screen" 15 >"$work/window" || fail "no saver window"
read -r _ x y w h _ <"$work/window"
[ "$x $y $w $h" = "0 0 2560 720" ] || fail "window $x $y $w $h, not both monitors"
for i in $(seq 75); do
  shot
  c=$(pixel 640 360)
  if near "$c" "$blue" || near "$c" "$green"; then break; fi
  sleep 0.2
done
near "$c" "$blue" || near "$c" "$green" || fail "no movie at the primary monitor's centre ($c)"
for p in "1920 360" "1282 2" "2557 717" "478 360" "802 360"; do
  near "$(pixel $p)" "$red" || fail "background at $p is $(pixel $p)"
done
pass "both monitors covered; the movie at the primary one's centre, the background elsewhere"
xdotool key a
probe gone "SAVER Screen" 1.5 || fail "the saver did not end"
wait_exit "$scr_pid" 10 || fail "the saver's process stays"
