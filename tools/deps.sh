#!/usr/bin/env bash
# Installs the Debian packages Quorvel needs to build, test and run, when any is missing.
# Idempotent: the package lists are refreshed only when something must be installed.
set -euo pipefail

QV_PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format clang-tidy git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libx11-dev
  libcanberra-dev sound-theme-freedesktop dbus-daemon dbus-bin libicu-dev
  fonts-liberation2 fonts-dejavu-core
  tzdata units locales libhowardhinnant-date-dev libtomlplusplus-dev libical-dev
  xvfb xauth xdg-utils openbox
  dpkg-dev file desktop-file-utils appstream lintian man-db binutils
  x11-apps x11-utils xdotool python3
  qt6-wayland weston xwayland
  strace at-spi2-core
)
# tzdata must be at least this release: the shipped city rules are checked against it.
QV_TZDATA_MIN="2026f"

qv_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

qv_missing_packages() {
  local p
  for p in "${QV_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$p"
    fi
  done
}

qv_tzdata_old() {
  local v
  v=$(dpkg-query -W -f='${Version}' tzdata 2>/dev/null || true)
  [ -z "$v" ] && return 0
  # Versions look like 2026f-0+deb12u1; compare the release part.
  local rel=${v%%-*}
  [ "$(printf '%s\n%s\n' "$QV_TZDATA_MIN" "$rel" | sort | head -n1)" != "$QV_TZDATA_MIN" ]
}

qv_install_deps() {
  local missing
  missing=$(qv_missing_packages)
  local want_tz=0
  qv_tzdata_old && want_tz=1
  if [ -z "$missing" ] && [ $want_tz = 0 ]; then
    return 0
  fi
  export DEBIAN_FRONTEND=noninteractive
  echo "quorvel: installing packages:" $missing $([ $want_tz = 1 ] && echo tzdata-upgrade)
  qv_sudo apt-get update -qq
  if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    qv_sudo apt-get install -y -qq --no-install-recommends $missing
  fi
  if [ $want_tz = 1 ]; then
    qv_sudo apt-get install -y -qq --only-upgrade tzdata || true
    if qv_tzdata_old; then
      echo "quorvel: note: tzdata $(dpkg-query -W -f='${Version}' tzdata) is older than $QV_TZDATA_MIN; the newest Debian offers is in use"
    fi
  fi
}

# A German locale (decimal comma, German day names) for the tests that prove the program's texts
# never follow the C library's locale.
qv_install_test_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    qv_sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "quorvel: note: could not build the de_DE.UTF-8 locale"
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  qv_install_deps
  qv_install_test_locale
fi
