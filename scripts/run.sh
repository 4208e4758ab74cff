#!/usr/bin/env bash
# Sets up the machine, builds Pricorne and runs it against the stand-in store.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "The desktop program is not built yet; run scripts/test.sh for the test suite." >&2
exit 1
