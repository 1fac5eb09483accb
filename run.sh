#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lumenic with the given documents.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
lumenic_install_packages
lumenic_build
exec build/bin/lumenic "$@"
