#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Tarnpost.
# Does nothing when everything is already there, so it is cheap to run every time.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev qt6-l10n-tools
  libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libsodium-dev libsqlite3-dev libfontconfig-dev libicu-dev
  libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth x11-apps imagemagick fonts-dejavu-core fonts-liberation2
  tinyproxy-bin wrk curl dpkg-dev file libcpp-httplib-dev openssl ca-certificates
  desktop-file-utils appstream lintian dbus-daemon python3-dbusmock
  trayer xdotool xclip libxcb1-dev libxcb-keysyms1-dev libxcb-xfixes0-dev
  qt6-wayland sway wtype wl-clipboard grim
  foot
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring libsecret-tools gcr
  kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5 libglib2.0-bin
  libglib2.0-dev libxkbcommon-dev dconf-service dconf-gsettings-backend gnome-settings-daemon-common
  gnome-shell gnome-shell-extension-appindicator gnome-settings-daemon gjs python3-dbus
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
