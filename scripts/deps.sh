#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running need,
# only those that are missing. Packages named as arguments are added.
set -euo pipefail

PAQUETS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-websockets-dev qt6-declarative-dev qt6-webengine-dev qt6-svg-dev
  qt6-httpserver-dev qtkeychain-qt6-dev qcoro-qt6-dev qt6-tools-dev qt6-l10n-tools
  libbenchmark-dev libcanberra-dev
  xvfb xauth gnome-keyring dbus libsecret-tools tzdata openssl
  fonts-noto-color-emoji
  poppler-utils
  "$@"
)

falten=()
for p in "${PAQUETS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || falten+=("$p")
done
# The Pine engine's JavaScript tests run with Node's own test runner.
command -v node >/dev/null 2>&1 || falten+=(nodejs)

if ((${#falten[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${falten[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${falten[@]}"
fi
