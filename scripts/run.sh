#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it. On the first start it
# creates a sample database with the structure tool and puts it on the shortlist of databases.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF >/dev/null
cmake --build build/release --target velonis dravik plenor
data="${XDG_DATA_HOME:-$HOME/.local/share}/velonis"
sample="$data/Przykładowa baza.db"
if [ ! -e "$sample" ]; then
  mkdir -p "$data"
  QT_QPA_PLATFORM=offscreen build/release/bin/dravik --sample "$sample" \
    --documents 500 --shortlist "Przykładowa baza"
fi
exec build/release/bin/velonis-vat "$@"
