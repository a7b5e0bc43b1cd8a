#!/usr/bin/env bash
# The front door on a bare machine: installs make, then runs it with the same
# arguments ("./make test", "./make run"); each target installs what it needs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps make
exec make "$@"
