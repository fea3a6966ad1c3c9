#!/usr/bin/env bash
# Measures the movie's seam under Wine: a 2 s clip (1 s blue, 1 s green, 25 fps) plays at
# 100 % while ffmpeg grabs the screen's centre at 100 frames a second; each run of one colour
# should last 1000 ms, and the seam is how much longer the runs around it last (or what
# else shows between them). Prints the figures; fails only when no repeat is seen.
#   GLIMMERFEN_WIN_BUILD=build-win GLIMMERFEN_WINE_TEMPLATE=... tests/win32/loop_gap.sh
source "$(dirname "$0")/lib.sh"
start_x
make_prefix
ffmpeg -loglevel error -f lavfi -i "color=c=0x2050e0:s=320x240:r=25:d=1[a];color=c=0x20e050:s=320x240:r=25:d=1[b];[a][b]concat=n=2:v=1" \
  -c:v libx264 -pix_fmt yuv420p "$work/movie.mp4"
store MovName "$(winpath "$work/movie.mp4")"
store BGColor 255
xdotool mousemove 5 5
run_scr /s
probe wait "SAVER Screen" 15 >/dev/null || fail "no saver window"
sleep 2
ffmpeg -loglevel error -f x11grab -framerate 100 -video_size 8x8 -i "$DISPLAY+508,380" -t 9 \
  -vf "scale=1:1" -fps_mode passthrough -f rawvideo -pix_fmt rgb24 "$work/grab.rgb"
xdotool key a
python3 - "$work/grab.rgb" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
frames = [d[i:i + 3] for i in range(0, len(d) - 2, 3)]
def kind(p):
    r, g, b = p
    if b > 150 and g < 150: return "blue"
    if g > 150 and b < 150: return "green"
    return "other"
runs = []
for f in frames:
    k = kind(f)
    if runs and runs[-1][0] == k: runs[-1][1] += 1
    else: runs.append([k, 1])
ms = [(k, n * 10) for k, n in runs]
print("runs (ms at 100 frames a second):", " ".join(f"{k[0]}{n}" for k, n in ms))
inner = ms[1:-1]
if sum(1 for k, _ in inner if k == "blue") < 2:
    print("FAIL: no repeat seen"); sys.exit(1)
seams = [n - 1000 for k, n in inner if k == "green"] + [n for k, n in inner if k == "other"]
print("green runs longer than 1000 ms by:", [n - 1000 for k, n in inner if k == "green"])
print("blue runs:", [n for k, n in inner if k == "blue"], "other (not the movie):", [n for k, n in inner if k == "other"])
PY
