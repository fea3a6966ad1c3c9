#!/usr/bin/env bash
# "/p HANDLE" under Wine: the preview becomes a child of the host's pane with the pane's
# size, and its process ends when the pane is destroyed; a handle of no window ends it at once.
source "$(dirname "$0")/lib.sh"
start_x
make_prefix

for size in "152 112" "400 300"; do
  out=$(probe host "$(winpath "$SCR")" $size) || fail "hosting at $size: $out"
  read -r w h <<<"$size"
  grep -q "^child GlimmerfenPreview 0 0 $w $h parent_is_pane 1 own_process 1 visible 1 child_style 1$" <<<"$out" ||
    fail "the preview in a $w x $h pane: $out"
  grep -q '^ended after' <<<"$out" || fail "the preview outlived its pane: $out"
  pass "a child of the $w x $h pane at its size; $(grep '^ended' <<<"$out") once the pane went"
done

for arg in "/p 0" "/p" "/p 12345"; do
  run_scr $arg
  wait_exit "$scr_pid" 10 || fail "'$arg' runs on with no pane"
done
pass "a handle that names no window ends it at once"
