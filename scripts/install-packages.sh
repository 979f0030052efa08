#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt.
#   install-packages.sh           installs only if one of them is missing
#   install-packages.sh --always  runs apt-get update and install in any case (CI)
# Needs root, or sudo, when something is to be installed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t packages < <(sed -e 's/#.*//' "$here/packages.txt" | tr -s ' \t' '\n' | sed '/^$/d')

always=false
case "${1:-}" in
  --always) always=true ;;
  "") ;;
  *) echo "usage: $0 [--always]" >&2; exit 2 ;;
esac

if ! $always; then
  missing=()
  for package in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
  if ((${#missing[@]} == 0)); then
    exit 0
  fi
  echo "Installing missing packages: ${missing[*]}"
fi

sudo=()
if ((EUID != 0)); then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "Packages need installing (scripts/packages.txt), but this is not root and sudo is missing." >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
