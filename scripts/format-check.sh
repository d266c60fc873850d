#!/usr/bin/env bash
# Checks that every tracked .cpp and .h file is laid out as .clang-format says; lists the
# files that differ and fails when there are any. Changes nothing: `clang-format -i FILE`
# lays a file out.
#
# The layout differs between clang-format versions, so the check uses version 14 (Debian
# 12's) when it is installed, and says which version it ran otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=clang-format
command -v clang-format-14 >/dev/null 2>&1 && fmt=clang-format-14
command -v "$fmt" >/dev/null 2>&1 || { echo "format check: clang-format is not installed" >&2; exit 2; }
version=$("$fmt" --version)
case "$version" in
  *" 14."*) ;;
  *) echo "format check: $version is not version 14; its layout may differ" >&2 ;;
esac
# A .clang-format this version cannot read would otherwise show as every file differing.
"$fmt" --style=file --dump-config >/dev/null || { echo "format check: .clang-format is not readable by $version" >&2; exit 2; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
# One process for a batch of files (one per file took minutes); a batch that differs is looked
# at file by file to name the files.
bad=()
while IFS= read -r f; do bad+=("$f"); done < <(
  printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" sh -c '
    "$0" --dry-run -Werror --style=file "$@" >/dev/null 2>&1 && exit 0
    for f in "$@"; do "$0" --dry-run -Werror --style=file "$f" >/dev/null 2>&1 || echo "$f"; done' "$fmt")
if [ ${#bad[@]} -gt 0 ]; then
  printf '%s\n' "${bad[@]}"
  echo "format check: ${#bad[@]} of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
echo "format check: ${#files[@]} files laid out as .clang-format says"
