#!/usr/bin/env bash
# The rules in src/rules are shared with a front end that has no Qt, X11, SDL or mpv: each
# of their files may include the C++ standard library and src/rules only. Checked twice:
# every <...> include against the standard headers, every "..." include against the
# folder; then every file is compiled alone with no include path but src/, so a header
# that leans on another one it does not include is found too.
# Usage: check_rules_standard_only.sh SRC_DIR [COMPILER]
set -euo pipefail
src="$1"
cxx="${2:-g++}"
standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
 climits clocale cmath compare concepts cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype
 exception functional initializer_list iomanip ios iosfwd iostream istream iterator limits list map
 memory numeric optional ostream random ranges ratio set span sstream stdexcept string string_view
 system_error tuple type_traits typeinfo unordered_map unordered_set utility variant vector "
standard="${standard//$'\n'/ }"
bad=0
for file in "$src"/rules/*.h "$src"/rules/*.cpp; do
  while IFS= read -r line; do
    if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
      header="${BASH_REMATCH[1]}"
      [[ "$standard" == *" $header "* ]] || { echo "$file includes <$header>, not of the standard library"; bad=1; }
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header="${BASH_REMATCH[1]}"
      [ -f "$src/rules/$header" ] || [[ "$header" == rules/* && -f "$src/$header" ]] ||
        { echo "$file includes \"$header\", not of src/rules"; bad=1; }
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include ]]; then
      echo "$file: an include of a computed name: $line"
      bad=1
    fi
  done < "$file"
  # A header is compiled as the one include of a source, as its users see it.
  printf '#include "rules/%s"\n' "$(basename "$file")" |
    "$cxx" -std=c++20 -fsyntax-only -I"$src" -x c++ - ||
    { echo "$file does not compile with the standard library alone"; bad=1; }
done
exit $bad
