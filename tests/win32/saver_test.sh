#!/usr/bin/env bash
# "/s" under Wine on Xvfb: the window covers the screen, topmost; the movie plays at the
# centre on the background colour and repeats; the pointer moving, a key and a bare click
# end it, a click on the movie does not; a second copy ends at once; at full screen the
# caption takes its room at the top.
source "$(dirname "$0")/lib.sh"
start_x
make_prefix

blue=32,80,224 green=32,224,80 red=255,0,0 cyan=0,255,255
# Two seconds: the first blue, the second green. In a folder with a Japanese name and a
# blank, which only the wide calls open on a system whose code page is not Japanese.
mkdir -p "$work/動画 フォルダ"
movie="$work/動画 フォルダ/映像.mp4"
ffmpeg -loglevel error -f lavfi -i "color=c=0x2050e0:s=320x240:r=25:d=1[a];color=c=0x20e050:s=320x240:r=25:d=1[b];[a][b]concat=n=2:v=1" \
  -c:v libx264 -pix_fmt yuv420p "$movie"
store MovName "$(winpath "$movie")"
store BGColor 255  # 0x0000FF: red

# Waits at most 15 s for the movie's picture at the centre.
wait_picture() {
  local i c
  for i in $(seq 75); do
    shot
    c=$(pixel 512 384)
    if near "$c" "$blue" || near "$c" "$green"; then return 0; fi
    sleep 0.2
  done
  fail "no movie at the centre (last colour $c)"
}

start_saver() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  run_scr /s
  probe wait "SAVER Screen" 15 >"$work/window" || fail "no saver window"
  wait_picture
}

ends_within() {
  probe gone "SAVER Screen" "$1" || fail "$2: the saver window stays"
  wait_exit "$scr_pid" 10 || fail "$2: the process stays"
}

# --- cover, place, background, repeat, pointer -------------------------------------------
start_saver 5 5
read -r _ x y w h _ top <"$work/window"
[ "$x $y $w $h $top" = "0 0 1024 768 1" ] || fail "window $(cat "$work/window"), not the topmost screen"
shot
# 100 % of 320 x 240, centred: 352..671 x 264..503.
for p in "1 1" "1022 766" "1022 1" "1 766" "350 384" "674 384" "512 262" "512 506"; do
  near "$(pixel $p)" "$red" || fail "background at $p is $(pixel $p)"
done
for p in "354 266" "669 501" "512 384"; do
  c=$(pixel $p)
  near "$c" "$blue" || near "$c" "$green" || fail "movie at $p is $c"
done
pass "covers the screen; the movie at the centre on the background"

# The colour changes blue -> green -> blue only if a second pass began.
seen=""
for i in $(seq 60); do
  shot
  c=$(pixel 512 384)
  if near "$c" "$blue"; then k=b; elif near "$c" "$green"; then k=g; else k=x; fi
  [ "${seen: -1}" = "$k" ] || seen="$seen$k"
  case "$seen" in *bgb*|*gbg*b*) break ;; esac
  sleep 0.1
done
case "$seen" in *bgb*|*gbgb*) ;; *) fail "the movie did not repeat (colours seen: $seen)" ;; esac
pass "the movie repeats ($seen)"

xdotool mousemove_relative 1 0
ends_within 1.5 "a one-pixel move"
pass "a one-pixel pointer move ends it"

# --- a key -----------------------------------------------------------------------------
start_saver 5 5
xdotool key shift
ends_within 1.5 "a key"
pass "a key ends it"

# --- clicks: on the movie it runs on, on the bare window it ends ----------------------------
start_saver 512 384
xdotool click 1
sleep 1.5
probe wait "SAVER Screen" 0 >/dev/null || fail "a click on the movie ended the saver"
pass "a click on the movie does not end it"
probe gone "SAVER Screen" 0 && fail "the saver went" || true
xdotool mousemove 5 5
ends_within 1.5 "the pointer moving off the movie"

start_saver 5 5
xdotool click 1
ends_within 1.5 "a bare click"
pass "a click on the bare window ends it"

# --- one copy -------------------------------------------------------------------------
start_saver 5 5
first=$scr_pid
for second in /s /c "/p 0"; do
  run_scr $second
  wait_exit "$scr_pid" 10 || fail "a second copy with $second runs on"
done
[ "$(xdotool search --name '^SAVER Screen$' | wc -l)" -eq 1 ] || fail "more than one saver window"
xdotool search --name '^Glimmerfen Setting$' >/dev/null && fail "a second copy showed the dialog"
scr_pid=$first
xdotool key a
ends_within 1.5 "the first copy's key"
pass "a second copy ends at once while the saver runs"

# --- full screen with the caption at the top left --------------------------------------------
store PlaySize 3
store Strflg 1
store LblStr "        "
store LblPos 0
store LblBColor 16776960  # 0x00FFFF00: cyan
store LblFontSize 20
start_saver 5 5
shot
near "$(pixel 2 2)" "$cyan" || fail "caption at the top left is $(pixel 2 2)"
near "$(pixel 900 2)" "$red" || fail "above the movie, beside the caption: $(pixel 900 2), not the background"
for p in "900 100" "1 766" "1022 766"; do
  c=$(pixel $p)
  near "$c" "$blue" || near "$c" "$green" || fail "full-screen movie at $p is $c"
done
pass "full screen: the movie below the caption down to the screen's bottom"
xdotool key a
ends_within 1.5 "a key at full screen"

# --- the time in the bottom-right corner, rebuilt while it runs ----------------------------
store PlaySize 1
store Strflg 0
store Timeflg 1
store LblPos 3
store LblColor 0
store LblFontSize 28
start_saver 5 5
shot
near "$(pixel 1022 766)" "$cyan" || fail "caption at the bottom right is $(pixel 1022 766)"
convert "$work/shot.png" -crop 300x60+724+708 "$work/clock1.png"
changed=""
for i in $(seq 12); do
  sleep 0.5
  shot
  convert "$work/shot.png" -crop 300x60+724+708 "$work/clock2.png"
  if [ "$(compare -metric AE "$work/clock1.png" "$work/clock2.png" null: 2>&1)" != 0 ]; then changed=yes; break; fi
done
[ -n "$changed" ] || fail "the time in the caption did not change in 6 s"
pass "the time sits in the bottom-right corner and is rebuilt while the saver runs"
xdotool key a
ends_within 1.5 "a key with the clock shown"

# --- a corner the caption does not have: top left, over the shortened full-screen movie -----
store PlaySize 3
store Timeflg 0
store Strflg 1
store LblPos 5
start_saver 5 5
for when in first "after a pass"; do
  shot
  near "$(pixel 2 2)" "$cyan" || fail "$when: the caption over the movie is $(pixel 2 2)"
  c=$(pixel 900 2)
  near "$c" "$blue" || near "$c" "$green" || fail "$when: the movie at the top is $c"
  near "$(pixel 512 766)" "$red" || fail "$when: the shortened movie reaches the bottom ($(pixel 512 766))"
  sleep 2.5
done
pass "an unknown corner: the caption at the top left, over the movie's top, through the passes"
xdotool key a
ends_within 1.5 "a key over the caption"
