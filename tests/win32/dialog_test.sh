#!/usr/bin/env bash
# "/c" under Wine: the dialog's controls have their texts and places (twips at 15 a pixel)
# in the tab order; the stored values fill them and OK writes all 17 back; CANCEL writes
# nothing; the sample follows the caption rule with the stored fixed text; a save the
# registry refuses is reported, the dialog stays, and the key keeps its old values whole.
source "$(dirname "$0")/lib.sh"
start_x
make_prefix

# id class text left top width height (twips, from the client area), in the tab order;
# - for no text or no size, * for a text not checked here.
expected_layout() {
  cat <<'ROWS'
1100 Button サイズ 0 0 1815 1695
1102 Button 100% 120 600 795 315
1101 Button 50% 120 240 795 315
1122 Button OK 3120 1080 2055 255
1123 Button CANCEL 3120 1440 2055 255
1160 Button BGM 0 4920 5175 615
1161 Edit - 120 5160 4575 270
1162 Button ... 4800 5160 255 255
1150 Button 動画 0 4200 5175 615
1152 Button ... 4800 4440 255 255
1151 Edit - 120 4440 4575 270
1103 Button 200% 120 960 795 315
1104 Button フルスクリーン 120 1320 1515 315
1121 Static - 2640 1080 255 255
1120 Static 背景色 1920 1080 615 255
1110 Button 音量 1920 0 3255 975
1112 ScrollBar - 2520 240 2055 255
1111 Static MIN 2040 240 375 255
1113 Static MAX 4680 240 375 255
1114 Button 消音 2040 600 855 255
1130 Button ラベル 0 1800 5175 2295
1143 Button 日付 120 2760 735 255
1144 Button 時刻 960 2760 735 255
1135 Static 文字色 1680 2040 615 255
1137 Static 背景色 1680 2280 615 255
1147 Button 固定文字列 120 3000 1215 255
1148 Edit - 120 3240 4935 270
1136 Static - 2280 2040 255 255
1138 Static - 2280 2280 255 255
1142 ComboBox * 4200 2400 855 300
1141 Static 文字サイズ 3240 2400 975 255
1140 ComboBox * 3240 2040 1815 300
1139 Static フォント 2640 2040 570 180
1145 Button イタリック 2760 2760 1095 255
1146 Button ボールド 3960 2760 1095 255
1131 Button 左上 120 2040 735 255
1132 Button 右上 840 2040 735 255
1133 Button 左下 120 2280 735 255
1134 Button 右下 840 2280 735 255
1149 Static - 120 3600 - -
ROWS
}

open_dialog() {
  run_scr /c
  probe dialog >"$work/dialog" || fail "no settings dialog"
}
# The row of control $1: id, class, text, rect, state.
row() { awk -F'\t' -v id="$1" '$1 == id' "$work/dialog"; }
state_of() { row "$1" | cut -f5; }
text_of() { row "$1" | cut -f3; }

close_by() {
  probe click "$1" || fail "no button $1"
  wait_exit "$scr_pid" 10 || fail "the dialog stays after button $1"
}

# --- layout and tab order, with an empty store --------------------------------------------
open_dialog
grep -q '^client 346 369$' "$work/dialog" || fail "client area $(grep '^client' "$work/dialog"), not 5190 x 5535 twips"
read -r _ wx wy ww wh < <(grep '^window' "$work/dialog")
[ "$wx" -eq $(((1024 - ww) / 2)) ] && [ "$wy" -eq $(((768 - wh) / 2)) ] || fail "dialog at $wx,$wy is not centred"
order=$(grep -P '^\d+\t' "$work/dialog" | cut -f1 | tr '\n' ' ')
want=$(expected_layout | cut -d' ' -f1 | tr '\n' ' ')
[ "$order" = "$want" ] || fail "tab order $order, expected $want"
while read -r id cls text l t w h; do
  r=$(row "$id")
  [ "$(cut -f2 <<<"$r")" = "$cls" ] || fail "$id is $(cut -f2 <<<"$r"), not $cls"
  [ "$text" = - ] && text=""
  # A list's text is its selection, checked with the values below.
  [ "$text" = "*" ] || [ "$(cut -f3 <<<"$r")" = "$text" ] || fail "$id reads '$(cut -f3 <<<"$r")', not '$text'"
  read -r gl gt gw gh <<<"$(cut -f4 <<<"$r")"
  [ "$gl $gt" = "$((l / 15)) $((t / 15))" ] || fail "$id ($text) at $gl,$gt, not $((l / 15)),$((t / 15))"
  [ "$w" = - ] && continue
  # A list's height is its font's: only its width is the layout's.
  [ "$cls" = ComboBox ] && gh=$((h / 15))
  [ "$gw $gh" = "$((w / 15)) $((h / 15))" ] || fail "$id ($text) is $gw x $gh, not $((w / 15)) x $((h / 15))"
done < <(expected_layout)
pass "every control has its text and place, in the tab order"

# The empty store's values in the controls.
[ "$(state_of 1102)" = 1 ] && [ "$(state_of 1134)" = 1 ] || fail "100 % and bottom right are not on"
[ "$(state_of 1112)" = -1000:0:-600 ] || fail "volume bar $(state_of 1112)"
[ "$(state_of 1142)" = 16:12 ] || fail "sizes $(state_of 1142), not the 16 with 12 chosen"
pass "an empty store shows the defaults"

close_by 1123
export_store
[ "$(stored_count)" -eq 0 ] || fail "CANCEL wrote settings"
pass "CANCEL writes nothing"

# --- OK on the defaults writes the 17 values ------------------------------------------------
open_dialog
close_by 1122
defaults="PlaySize=1 BgmName= MovName= BGColor=0 MovVol=-600 Muteflg=0 Dateflg=0 Timeflg=0 Strflg=0 LblStr=
LblColor=16777215 LblBColor=0 LblFontSize=12 LblFontName= LblFontBold=0 LblFontItalic=0 LblPos=3"
# "System" is not among Wine's fonts: the font list has no selection and OK saves "".
export_store
[ "$(stored_count)" -eq 17 ] || fail "$(stored_count) text values, not 17"
for kv in $defaults; do
  [ "$(stored "${kv%%=*}")" = "${kv#*=}" ] || fail "${kv%%=*} saved as '$(stored "${kv%%=*}")', not '${kv#*=}'"
done
pass "OK writes the 17 values as REG_SZ"

# --- stored values in, the sample, the typed text saved -------------------------------------
declare -A set=(
  [PlaySize]=2 [BgmName]='C:\音楽 フォルダ\曲.wav' [MovName]='Z:\tmp\動画 1.mp4' [BGColor]=123456
  [MovVol]=-200 [Muteflg]=1 [Dateflg]=1 [Timeflg]=0 [Strflg]=1 [LblStr]='あいう x' [LblColor]=65280
  [LblBColor]=255 [LblFontSize]=14 [LblFontName]=IPAGothic [LblFontBold]=1 [LblFontItalic]=0 [LblPos]=0)
for k in "${!set[@]}"; do store "$k" "${set[$k]}"; done
open_dialog
for on in 1103 1114 1143 1147 1146 1131; do [ "$(state_of $on)" = 1 ] || fail "control $on is not on"; done
for off in 1102 1144 1145 1134; do [ "$(state_of $off)" = 0 ] || fail "control $off is on"; done
[ "$(state_of 1112)" = -1000:0:-200 ] || fail "volume bar $(state_of 1112)"
[ "$(state_of 1142 | cut -d: -f2)" = 14 ] || fail "size $(state_of 1142)"
[ "$(state_of 1140 | cut -d: -f2)" = IPAGothic ] || fail "font $(state_of 1140)"
[ "$(text_of 1161)" = "${set[BgmName]}" ] && [ "$(text_of 1151)" = "${set[MovName]}" ] || fail "file boxes $(text_of 1161) / $(text_of 1151)"
[ "$(text_of 1148)" = "${set[LblStr]}" ] || fail "fixed text box $(text_of 1148)"
[ "$(text_of 1149)" = "$(date +%Y/%m/%d) ${set[LblStr]}" ] || fail "sample '$(text_of 1149)'"
pass "stored values fill the controls; the sample is the date, a space and the fixed text"

probe settext 1148 "新しい文字" || fail "cannot type"
probe dialog >"$work/dialog"
[ "$(text_of 1149)" = "$(date +%Y/%m/%d) ${set[LblStr]}" ] || fail "typing changed the sample: '$(text_of 1149)'"
close_by 1122
export_store
set[LblStr]="新しい文字"
for k in "${!set[@]}"; do
  [ "$(stored "$k")" = "${set[$k]}" ] || fail "$k saved as '$(stored "$k")', not '${set[$k]}'"
done
pass "OK saves every field as shown, the typed fixed text and Japanese paths included"

# --- the choosers ------------------------------------------------------------------------
# Clicks the middle of control $1 with the real pointer.
click_control() {
  probe dialog >"$work/dialog"
  read -r _ ox oy < <(grep '^origin' "$work/dialog")
  read -r l t w h <<<"$(row "$1" | cut -f4)"
  xdotool mousemove $((ox + l + w / 2)) $((oy + t + h / 2)) click 1
}
# Waits at most 10 s for a window called $1 to take the keyboard, then presses $2.
answer() {
  local i
  for i in $(seq 100); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool search --name "^$1\$" >/dev/null 2>&1 || fail "no window '$1'"
  sleep 0.5
  shift
  xdotool "$@"
}

store BGColor 255
open_dialog
# The colour chooser opens on black whatever the box holds; Escape cancels, Enter takes black.
click_control 1121
answer "Color" key Escape
click_control 1136
answer "Color" key Return
close_by 1122
export_store
[ "$(stored BGColor)" = 255 ] || fail "a cancelled colour changed BGColor to $(stored BGColor)"
[ "$(stored LblColor)" = 0 ] || fail "black chosen for the text colour saved $(stored LblColor)"
pass "a cancelled colour changes nothing; black chosen is saved as 0"

touch "$work/pick me.mp4"
open_dialog
click_control 1152
answer "動画の選択" key Escape
[ "$(probe dialog | awk -F'\t' '$1 == 1151' | cut -f3)" = "${set[MovName]}" ] || fail "a cancelled file choice changed the movie box"
click_control 1152
answer "動画の選択" type --delay 20 "$(winpath "$work/pick me.mp4")"
xdotool key Return
for i in $(seq 50); do
  got=$(probe dialog | awk -F'\t' '$1 == 1151' | cut -f3)
  [ "$got" = "$(winpath "$work/pick me.mp4")" ] && break
  sleep 0.2
done
[ "$got" = "$(winpath "$work/pick me.mp4")" ] || fail "the chosen movie is '$got'"
pass "the movie chooser: a cancel keeps the box, a choice puts its whole path there"
close_by 1123

# --- a refused save: the key made read-only through its access list ----------------------------
export_store
cp "$work/store.txt" "$work/before.txt"
[ "$(stored_count)" -eq 17 ] || fail "$(stored_count) values before the refused save, not 17"
probe keyaccess 'Software\Glimmerfen\Option' read || fail "cannot make the key read-only"
open_dialog
probe settext 1148 "保存されない文字" || fail "cannot type"
probe click 1104 || fail "no full-screen button"
probe click 1122 || fail "no OK button"
probe message "設定の保存" 10 >"$work/message" || fail "no report of the refused save"
grep -q "設定を保存できませんでした。" "$work/message" && grep -q "レジストリに書き込めるか確認してください。" "$work/message" ||
  fail "the report reads: $(cat "$work/message")"
sleep 0.5
probe wait "Glimmerfen Setting" 0 >/dev/null || fail "the dialog closed after a refused save"
export_store
diff "$work/before.txt" "$work/store.txt" >"$work/store.diff" || fail "the refused save changed the key: $(cat "$work/store.diff")"
pass "a refused save is reported, the dialog stays, the key keeps its old values"
probe keyaccess 'Software\Glimmerfen\Option' all || fail "cannot open the key again"
close_by 1122
export_store
[ "$(stored LblStr)" = "保存されない文字" ] && [ "$(stored PlaySize)" = 3 ] || fail "OK after the key opened again saved LblStr '$(stored LblStr)', PlaySize $(stored PlaySize)"
pass "OK again once the registry takes it saves the dialog's values"
