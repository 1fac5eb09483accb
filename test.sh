#!/usr/bin/env bash
# Installs what is missing, checks the format of the sources, builds, and runs every test (without a display).
# LUMENIC_SANITIZE=address,undefined runs them in a sanitizer build of their own (build-sanitize/), where a
# sanitizer report or a leak fails the test. With CI set (or LUMENIC_WERROR=ON) a compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
lumenic_install_packages
lumenic_ensure_test_locale
tools/check_format.sh
# The build runs the test programs to list their tests, so the sanitizers' settings hold from here on.
if [ -n "${LUMENIC_SANITIZE:-}" ]; then lumenic_sanitizer_environment; fi
lumenic_build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$(lumenic_build_dir)" --output-on-failure -j "$(nproc)" "$@"
