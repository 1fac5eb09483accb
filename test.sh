#!/usr/bin/env bash
# Installs what is missing, checks the format of the sources, builds, and runs every test (without a display).
# LUMENIC_SANITIZE=address runs them in a sanitizer build of their own. With CI set (or LUMENIC_WERROR=ON) a
# compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
lumenic_install_packages
lumenic_ensure_test_locale
tools/check_format.sh
lumenic_build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$(lumenic_build_dir)" --output-on-failure -j "$(nproc)" "$@"
