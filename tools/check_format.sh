#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ source differs from the project's style (.clang-format).
# Run from anywhere; `clang-format -i FILE` fixes a file.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi
mapfile -d '' files < <(git ls-files -z -- '*.h' '*.cpp')
if [ ${#files[@]} -eq 0 ]; then
  exit 0
fi
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format --dry-run --Werror; then
  echo "check_format: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
fi
