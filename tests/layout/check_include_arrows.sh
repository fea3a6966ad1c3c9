#!/usr/bin/env bash
# The folders of src/ include one another in one direction only:
#   startup -> saver/preview/dialog -> music -> mci/player/x11/wayland/idle -> desktop
#   -> platform -> rules
# rules/ is what the system decides, in standard C++: it includes nothing of the others.
# Folders of one rank never include each other: the music service, the movie player and the
# two windowing systems keep to themselves, and x11/ and wayland/ meet only in the
# interfaces of desktop/ that both implement. The idle starter talks to the desktop's own
# interfaces (X11, Wayland, the session bus) and so sits at their rank.
set -euo pipefail
src="$1"
declare -A rank=([startup]=6 [saver]=5 [preview]=5 [dialog]=5 [music]=4
                 [mci]=3 [player]=3 [x11]=3 [wayland]=3 [idle]=3 [desktop]=2 [platform]=1 [rules]=0)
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
