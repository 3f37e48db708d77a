# Shared helpers for the scripts: package installation and a build folder.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# apt_get ARGS...: apt-get that waits for the package manager's locks (held
# by another apt-get, dpkg or an unattended upgrade) instead of failing:
# dpkg's lock through apt's own timeout, the others by trying again, for up
# to ten minutes in all.
apt_get() {
  local sudo="" out status tries=0
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  while :; do
    status=0
    out=$(DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1) || status=$?
    if [ $status -ne 0 ] && grep -qiE "could not get lock|unable to (acquire|lock)" <<<"$out" &&
       [ $tries -lt 60 ]; then
      tries=$((tries + 1))
      [ $tries -eq 1 ] && echo "waiting for the package manager's lock"
      sleep 10
      continue
    fi
    [ $status -ne 0 ] && echo "$out" >&2
    return $status
  done
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# need_packages PKG...: installs the Debian packages that are missing. An
# entry "A|B" is satisfied by either package and installs A when neither is
# there (the two LibreOffice variants: a desktop's libreoffice-calc stays as
# it is). Nothing installed is ever removed: apt-get runs with --no-remove.
need_packages() {
  local missing=() p alt found
  for p in "$@"; do
    found=""
    IFS='|' read -r -a alt <<<"$p"
    for a in "${alt[@]}"; do
      installed "$a" && found=1 && break
    done
    [ -n "$found" ] || missing+=("${alt[0]}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -q i386; then
    $sudo dpkg --add-architecture i386
    ZSOLVER_APT_UPDATED=""
  fi
  if [ -z "${ZSOLVER_APT_UPDATED:-}" ]; then
    apt_get update -qq
    export ZSOLVER_APT_UPDATED=1
  fi
  echo "installing: ${missing[*]}"
  # The downloaded archives are deleted once installed: on a small disk they
  # would take the room the builds need.
  apt_get install -y -qq --no-install-recommends --no-remove \
    -o APT::Keep-Downloaded-Packages=false "${missing[@]}" >/dev/null
}

BASE_PACKAGES=(build-essential cmake libgtest-dev libgmock-dev libglpk-dev libboost-dev)

# Wine with both loaders, in every step that runs Windows programs: they
# share one prefix (WINE_PREFIX), and a prefix made by a 32-bit-only Wine
# could not start the 64-bit programs.
WINE_PACKAGES=(wine wine32:i386 wine64)
WINE_PREFIX="$ROOT/build-wine"
