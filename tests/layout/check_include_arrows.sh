#!/usr/bin/env bash
# The folders of src/ include one another in one direction only:
#   startup -> saver/preview/dialog -> music/settings -> mci/player/x11/wayland -> platform
# and the music service, the movie player and the desktop calls keep to themselves
# (mci never includes player, x11 or wayland; player never includes mci, x11 or wayland;
# the Wayland calls implement interfaces declared beside the X11 ones).
set -euo pipefail
src="$1"
declare -A rank=([startup]=4 [saver]=3 [preview]=3 [dialog]=3 [music]=2 [settings]=2
                 [mci]=1 [player]=1 [x11]=1 [wayland]=1 [platform]=0)
forbidden=(mci:player mci:x11 mci:wayland player:mci player:x11 player:wayland x11:wayland)
bad=0
for dir in "$src"/*/; do
  from=$(basename "$dir")
  [ -n "${rank[$from]:-}" ] || { echo "unknown folder src/$from"; bad=1; continue; }
  while IFS=: read -r file to; do
    [ "$to" = "$from" ] && continue
    if [ -z "${rank[$to]:-}" ] || [ "${rank[$to]}" -gt "${rank[$from]}" ] ||
       { [ "${rank[$to]}" -eq "${rank[$from]}" ] && [ "$to" != "x11" ]; } ||
       [[ " ${forbidden[*]} " == *" $from:$to "* ]]; then
      echo "$file includes $to/"
      bad=1
    fi
  done < <(grep -rHoE '#include "[a-z0-9_]+/' "$dir" | sed -E 's|#include "([a-z0-9_]+)/|\1|')
done
exit $bad
