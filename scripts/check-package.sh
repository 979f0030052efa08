#!/usr/bin/env bash
# Builds the Debian package from a Release build folder (cpack -G DEB), installs
# it with apt-get, runs examples/hello.vks with /usr/bin/veskar-asm and
# /usr/bin/veskar, and removes the package again, leaving no trace (purge: the
# package has maintainer scripts, the ldconfig calls CPack adds, so a plain
# remove would leave it listed in state "config-files").
#   check-package.sh BUILD_DIR
# Installing needs root or sudo; without them, or when a veskar package is
# already installed (a developer's own, which this must not replace), the
# package is unpacked into a throwaway folder with dpkg -x and run from there.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:?usage: $0 BUILD_DIR}"

rm -f "$build"/veskar_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/veskar_*.deb)
deb="$(realpath "${debs[0]}")"
echo "== $deb"
dpkg-deb --field "$deb" Package Version Depends

work="$(mktemp -d "${TMPDIR:-/tmp}/veskar-package.XXXXXX")"
expected="$work/expected.txt"
printf 'Hallo, Welt!\nDie Antwort ist 42\n' >"$expected"
printf '# nothing to play: the script only makes the runtime load its Qt module\n' >"$work/none.events"

# Runs the example with the package's programs under ROOT ("" for /): the
# version, the example on the console, the example with a script (which needs
# the Qt module, found in ../lib/veskar), and for an installed package a bound
# executable in another folder (which finds the module where it was installed).
check_programs() {
  local root="$1" version
  version="$("$root/usr/bin/veskar" --version)"
  [[ "$version" == "veskar $(dpkg-deb --field "$deb" Version)" ]] || { echo "wrong version: $version" >&2; return 1; }
  "$root/usr/bin/veskar-asm" examples/hello.vks -o "$work/hello.VKC"
  "$root/usr/bin/veskar" --headless "$work/hello.VKC" >"$work/hello.out"
  diff -u "$expected" "$work/hello.out"
  (unset DISPLAY WAYLAND_DISPLAY VESKAR_QT_MODULE
   "$root/usr/bin/veskar" --headless --events "$work/none.events" "$work/hello.VKC" >"$work/scripted.out")
  diff -u "$expected" "$work/scripted.out"
  if [[ -z "$root" ]]; then
    mkdir -p "$work/elsewhere"
    /usr/bin/veskar-asm --bind "$work/elsewhere/hello" examples/hello.vks
    (unset DISPLAY WAYLAND_DISPLAY VESKAR_QT_MODULE
     "$work/elsewhere/hello" --headless --events "$work/none.events" >"$work/bound.out")
    diff -u "$expected" "$work/bound.out"
  fi
}

# One installation at a time on this machine (other checkouts may run this too).
exec 9>"${TMPDIR:-/tmp}/veskar-package-check.lock"
flock 9
sudo=()
if ((EUID != 0)) && command -v sudo >/dev/null; then sudo=(sudo); fi
if ((EUID != 0)) && ((${#sudo[@]} == 0)); then
  real_install="no: not root and no sudo"
elif dpkg-query -W -f='${Status}' veskar 2>/dev/null | grep -q "ok installed"; then
  real_install="no: a veskar package is installed already and is left alone"
else
  real_install=yes
fi

if [[ "$real_install" != yes ]]; then
  echo "== Installing the package skipped ($real_install); running it unpacked with dpkg -x"
  dpkg -x "$deb" "$work/root"
  check_programs "$work/root"
  rm -rf "$work"
  echo "== Debian package: checked unpacked"
  exit 0
fi

apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
remove() {
  "${apt[@]}" purge -y veskar >/dev/null
  rm -rf "$work"
}
trap remove EXIT
echo "== apt-get install $deb"
"${apt[@]}" install -y --no-install-recommends "$deb"
check_programs ""
# The system's triggers took in the file type.
grep -q '^50:application/x-veskar-program:\*\.vkc$' /usr/share/mime/globs2
trap - EXIT
echo "== apt-get purge veskar"
"${apt[@]}" purge -y veskar
rm -rf "$work"
status="$(dpkg-query -W -f='${db:Status-Status}' veskar 2>/dev/null || true)"
if [[ -e /usr/bin/veskar || -e /usr/lib/veskar || ( -n "$status" && "$status" != not-installed ) ]]; then
  echo "veskar is still on the machine after apt-get purge (dpkg: ${status:-gone})" >&2
  exit 1
fi
grep -q 'application/x-veskar-program' /usr/share/mime/globs2 && { echo "the file type outlived the package" >&2; exit 1; }
echo "== Debian package: installed, run from /usr/bin and removed"
