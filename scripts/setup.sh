#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine. Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git curl ca-certificates
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-image-formats-plugins
  qt6-httpserver-dev qt6-websockets-dev qt6-networkauth-dev qt6-l10n-tools
  libgl-dev libegl-dev
  qtkeychain-qt6-dev gnome-keyring dbus dbus-x11 libsecret-tools
  libmpv-dev mpv ffmpeg
  libuchardet-dev libxml2-dev
  libprotobuf-dev protobuf-compiler
  openssl avahi-daemon iproute2 util-linux dbus
  fonts-lato libfontconfig-dev libglib2.0-dev
  xvfb xauth x11-utils imagemagick locales
  qt6-wayland weston
  clang libclang-rt-14-dev hyperfine time ccache
  desktop-file-utils appstream playerctl lintian dpkg-dev
  at-spi2-core python3-pyatspi
  openbox xdotool wmctrl
)
# The machine may bring its own Node.js; Debian's npm conflicts with it.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  # avahi-daemon is installed for the discovery test, which runs a private one inside a network
  # namespace; the package must not start the system's daemon on this machine's interfaces.
  blocker=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    blocker=/usr/sbin/policy-rc.d
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$blocker" >/dev/null
    $SUDO chmod +x "$blocker"
  fi
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  if [ -n "$blocker" ]; then $SUDO rm -f "$blocker"; fi
fi

# The player tests run a second time under a German locale (decimal comma).
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

"$here/scripts/fetch-assets.sh"
