#!/usr/bin/env bash
# Music through Wine's real winmm MCI, heard through ALSA's file plugin (the sound card is
# a file here). Checked: the WAV is played (its tone is in the capture); when it ends the
# loop check finds it stopped and starts it again from the start, pass after pass (Wine's
# own MCI trace shows each command winmm received); the exit stops and closes it; a missing
# file and an empty name give no music and no message, and the saver still ends normally.
# Not checked: whether a second pass reaches the speaker (Wine reopens the output at each
# play, and the file plugin writes each opening over the last from its start), and MIDI (no
# synthesiser under Wine here).
source "$(dirname "$0")/lib.sh"
start_x
make_prefix

mkdir -p "$work/home"
cat >"$work/home/.asoundrc" <<ASOUND
pcm.!default {
  type file
  slave.pcm "null"
  file "$work/capture.raw"
  format "raw"
  truncate false
}
ASOUND
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=0.5:sample_rate=44100" -ac 2 -c:a pcm_s16le "$work/tone.wav"

# Runs the saver for $1 seconds with the MCI trace on, then ends it with a key.
run_with_music() {
  rm -f "$work/capture.raw"
  xdotool mousemove 5 5
  HOME="$work/home" WINEDEBUG=-all,+mci wine "$SCR" /s >"$work/mci.log" 2>&1 &
  scr_pid=$!
  started_pids+=("$scr_pid")
  probe wait "SAVER Screen" 15 >/dev/null || fail "no saver window"
  sleep "$1"
  xdotool key a
  probe gone "SAVER Screen" 2 || fail "the saver did not end"
  wait_exit "$scr_pid" 10 || fail "the saver's process stays"
}
# The commands winmm got, in order, one a line.
commands() {
  sed -n 's/.*trace:mci:mciSendStringW (L"\(.*\)", [0-9A-Fa-f]\{16\}, [0-9]*, [0-9A-Fa-f]\{16\})$/\1/p' "$work/mci.log" |
    sed 's/\\"/"/g; s/\\\\/\\/g'
}

store BgmName "$(winpath "$work/tone.wav")"
run_with_music 3
commands >"$work/commands"
[ "$(head -2 "$work/commands" | tr '\n' '|')" = "open \"$(winpath "$work/tone.wav")\" alias bgm|play bgm notify|" ] ||
  fail "the start was not open then play: $(head -2 "$work/commands" | tr '\n' '|')"
restarts=$(grep -c '^seek bgm to start$' "$work/commands" || true)
[ "$restarts" -ge 3 ] || fail "$restarts restarts in 3 s of a 0.5 s file"
grep -A1 '^seek bgm to start$' "$work/commands" | grep -c '^play bgm notify$' | grep -qx "$restarts" || fail "a seek without its play"
grep -q 'L"stopped"' "$work/mci.log" || fail "no status reply \"stopped\" before a restart"
tail -2 "$work/commands" | tr '\n' '|' | grep -qx 'stop bgm|close bgm|' || fail "the exit did not stop and close: $(tail -2 "$work/commands" | tr '\n' '|')"
python3 - "$work/capture.raw" <<'PY' || fail "the tone is not in the sound output"
import struct, sys
d = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(d) // 2), d[: len(d) // 2 * 2])
loud = sum(1 for s in samples if abs(s) > 2000)
sys.exit(0 if loud > 44100 * 0.2 else 1)
PY
pass "the WAV plays, is started again $restarts times in 3 s, and is stopped and closed at the exit"

store BgmName "$(winpath "$work/no such.wav")"
run_with_music 1
[ "$(commands | tr '\n' '|')" = "open \"$(winpath "$work/no such.wav")\" alias bgm|" ] ||
  fail "a missing file: $(commands | tr '\n' '|')"
pass "a missing file: one failed open, nothing more"

store BgmName ""
run_with_music 1
[ -z "$(commands)" ] || fail "no music set, yet winmm got: $(commands | tr '\n' '|')"
pass "no music set: no command at all"
