#!/usr/bin/env bash
# The folders of src/ include one another in one direction only:
#   startup -> saver/preview/dialog -> music/settings -> mci/player/x11/wayland/idle
#   -> desktop -> platform
# Folders of one rank never include each other: the music service, the movie player and the
# two windowing systems keep to themselves, and x11/ and wayland/ meet only in the
# interfaces of desktop/ that both implement. The idle starter talks to the desktop's own
# interfaces (X11, Wayland, the session bus) and so sits at their rank.
set -euo pipefail
src="$1"
declare -A rank=([startup]=5 [saver]=4 [preview]=4 [dialog]=4 [music]=3 [settings]=3
                 [mci]=2 [player]=2 [x11]=2 [wayland]=2 [idle]=2 [desktop]=1 [platform]=0)
bad=0
for dir in "$src"/*/; do
  from=$(basename "$dir")
  [ -n "${rank[$from]:-}" ] || { echo "unknown folder src/$from"; bad=1; continue; }
  while IFS=: read -r file to; do
    [ "$to" = "$from" ] && continue
    if [ -z "${rank[$to]:-}" ] || [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      echo "$file includes $to/"
      bad=1
    fi
  done < <(grep -rHoE '#include "[a-z0-9_]+/' "$dir" | sed -E 's|#include "([a-z0-9_]+)/|\1|')
done
exit $bad
