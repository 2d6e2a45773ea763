#!/usr/bin/env bash
# Installs what is missing, builds the program alone and starts it with the
# arguments given.
set -euo pipefail
# File names are taken from the folder run from, before changing folder.
arguments=()
files_only=false
for argument in "$@"; do
  if ! $files_only && [ "$argument" = "--" ]; then
    files_only=true
  elif [ -n "$argument" ] && [[ $argument != /* ]] && { $files_only || [[ $argument != -* ]]; }; then
    argument=$PWD/$argument
  fi
  arguments+=("$argument")
done
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --target QuorvaleControl
app=${QV_BUILD_DIR:-build}/shell/QuorvaleControl
if [ ! -x "$app" ]; then
  echo "run: the program was not built." >&2
  exit 1
fi
exec "$app" "${arguments[@]}"
