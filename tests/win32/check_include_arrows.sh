#!/usr/bin/env bash
# The include arrows of src/ with the Windows front end beside them: the Linux folders are
# checked by tests/layout/check_include_arrows.sh as they are, and src/win32, a front end
# over the shared rules, may include from them only the rules that are free of any toolkit.
set -euo pipefail
src="$1"
here="$(cd "$(dirname "$0")" && pwd)"
view=$(mktemp -d)
trap 'rm -rf "$view"' EXIT
for dir in "$src"/*/; do
  name=$(basename "$dir")
  [ "$name" = win32 ] || ln -s "$(cd "$dir" && pwd)" "$view/$name"
done
status=0
"$here/../layout/check_include_arrows.sh" "$view" || status=1
allowed='rules/[a-z0-9_]+\.h'
if [ -d "$src/win32" ]; then
  while IFS= read -r hit; do
    echo "src/win32 includes a rule that is not toolkit-free: $hit"
    status=1
  done < <(grep -rHoE '#include "[a-z0-9_]+/[a-z0-9_.]+"' "$src/win32" | grep -vE "\"($allowed)\"" || true)
fi
exit $status
