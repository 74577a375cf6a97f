#!/usr/bin/env bash
# Installs every Debian package the build, the program, the tests and the benchmarks need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 adwaita-icon-theme
  qt6-translations-l10n
  libsqlcipher-dev sqlcipher sqlite3
  libbenchmark-dev
  libxkbcommon-dev
  xvfb xauth fonts-dejavu-core openbox
  xdg-utils
  poppler-utils
  fonts-liberation
  libsane-dev libgif-dev
  libwmf-dev libgsf-1-dev
  cups cups-bsd printer-driver-cups-pdf
)

# LibreOffice reads the exported files back in the tests; an installed LibreOffice (with its GUI)
# is left as it is.
if ! command -v soffice >/dev/null 2>&1; then
  PACKAGES+=(libreoffice-calc-nogui libreoffice-writer-nogui)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The CUPS-PDF queue of the print tests writes its files into one fixed folder, whoever prints.
CUPS_PDF_OUT=/var/spool/cups-pdf/velonis
if [ -f /etc/cups/cups-pdf.conf ] && ! grep -qx "Out $CUPS_PDF_OUT" /etc/cups/cups-pdf.conf; then
  $SUDO sed -i -E "s|^#?Out .*|Out $CUPS_PDF_OUT|" /etc/cups/cups-pdf.conf
fi
