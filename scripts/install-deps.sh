#!/usr/bin/env bash
# Installs the Debian packages a command of the project needs, and no more.
#   install-deps.sh run    what building and running the program need (scripts/run.sh)
#   install-deps.sh test   that and what the tests, benchmarks and documentation tools need
#                          (the default)
# Further arguments name extra packages a tool needs (scripts/fuzz.sh: clang, libFuzzer).
# Idempotent: when everything is present it only checks and returns. Another installation
# running at the same time is waited for (VELONIS_APT_WAIT seconds, 600 by default) before giving
# up with a message saying so. It never changes the system's configuration: the print tests' CUPS
# set-up is scripts/cups.sh's, made and given back by the test command.
set -euo pipefail

mode=${1:-test}
[ $# -gt 0 ] && shift
case $mode in
  run|test) ;;
  *) echo "install-deps.sh: unknown mode '$mode' (run or test)" >&2; exit 2 ;;
esac

# Building and running: the compiler and build tools, Qt, SQLCipher, the libraries of the scanner
# and picture layers, the fonts the printed documents are laid out in (Liberation Sans, metric
# twin of the designs' font) and xdg-utils, through which files, mail and help open.
RUN_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 adwaita-icon-theme
  qt6-translations-l10n
  libsqlcipher-dev
  libxkbcommon-dev
  libsane-dev libgif-dev
  libwmf-dev libgsf-1-dev
  fonts-liberation
  xdg-utils
)

# Tests and benchmarks only: the sqlite3 and sqlcipher tools that read our files back, Google
# Benchmark, a virtual X server with a window manager, the fonts the offscreen tests measure with,
# poppler's pdftotext/pdftoppm, a CUPS scheduler with the CUPS-PDF printer, and LibreOffice
# headless reading the exported files (an installed LibreOffice, with its GUI, is left as it is).
TEST_PACKAGES=(
  sqlcipher sqlite3
  libbenchmark-dev
  xvfb xauth fonts-dejavu-core openbox x11-utils
  poppler-utils
  cups cups-bsd printer-driver-cups-pdf
)
if ! command -v soffice >/dev/null 2>&1; then
  TEST_PACKAGES+=(libreoffice-calc-nogui libreoffice-writer-nogui)
fi

PACKAGES=("${RUN_PACKAGES[@]}")
[ "$mode" = test ] && PACKAGES+=("${TEST_PACKAGES[@]}")
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# apt-get waits for dpkg's lock by itself (DPkg::Lock::Timeout); the package lists' lock of
# "apt-get update" is waited for here as well, so two installs at once queue instead of failing.
wait_s=${VELONIS_APT_WAIT:-600}
deadline=$((SECONDS + wait_s))
locked=0
told=0
apt() {
  local err rc
  err=$(mktemp)
  while :; do
    rc=0
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$wait_s" "$@" 2>"$err" || rc=$?
    locked=0
    grep -qi "could not get lock\|unable to acquire the dpkg frontend lock" "$err" && locked=1
    if [ $rc -ne 0 ] && [ $locked = 1 ] && [ $SECONDS -lt $deadline ]; then
      [ $told = 1 ] || echo "Another installation holds the package manager; waiting for it to finish..." >&2
      told=1
      sleep 5
      continue
    fi
    cat "$err" >&2
    rm -f "$err"
    return $rc
  done
}

echo "Installing: ${missing[*]}"
if ! apt update -qq || ! apt install -y -qq --no-install-recommends "${missing[@]}"; then
  if [ $locked = 1 ]; then
    echo "install-deps.sh: another installation kept the package manager busy for ${wait_s} s;" \
      "run the command again when it has finished (VELONIS_APT_WAIT sets the wait)." >&2
  else
    echo "install-deps.sh: the packages could not be installed (apt-get's message is above)." >&2
  fi
  exit 1
fi
