#!/usr/bin/env bash
# The front door on a bare machine: installs what the build needs, make itself
# included, then runs make with the same arguments ("./make test", "./make run").
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
exec make "$@"
