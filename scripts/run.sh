#!/usr/bin/env bash
# Installs what is missing, builds and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
app=${QV_BUILD_DIR:-build}/shell/QuorvaleControl
if [ ! -x "$app" ]; then
  echo "run: the application is not built yet (only the libraries and tests are)." >&2
  exit 1
fi
exec "$app" "$@"
