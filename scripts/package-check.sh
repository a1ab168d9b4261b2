#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds and what it declares.
#   scripts/package-check.sh [build-folder]     (default: build/, configured and built when needed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja >/dev/null
fi
# Only what the package holds: the program (its help is copied along with it).
cmake --build "$dir" -j "$(nproc)" --target tarnpost

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$dir" && cpack -G DEB -B "$out" >/dev/null)
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package-check: expected one .deb in $out" >&2; exit 1; }
deb=${debs[0]}

status=0
fail() { echo "package-check: $*" >&2; status=1; }

info=$(dpkg-deb -I "$deb")
contents=$(dpkg-deb -c "$deb")
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = tarnpost ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = 3.3.500 ] || fail "version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is '$(field Architecture)'"
depends=$(field Depends)
dep_names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6 libqt6svg6 qt6-qpa-plugins; do
  grep -Fxq -- "$dep" <<<"$dep_names" || fail "Depends lacks $dep: $depends"
done

# Paths as dpkg-deb lists them: "./usr/..." in the sixth column, "-> target" after links.
paths=$(awk '{print $6, $7, $8}' <<<"$contents")
expect() { grep -Fxq -- "$1" <<<"$paths" || fail "package lacks '$1'"; }
expect "./usr/bin/tarnpost -> ../lib/tarnpost/tarnpost"
expect "./usr/lib/tarnpost/tarnpost  "
expect "./usr/lib/tarnpost/hilfe/index.html  "
expect "./usr/share/applications/tarnpost.desktop  "
expect "./usr/share/icons/hicolor/scalable/apps/tarnpost.svg  "
expect "./usr/share/doc/tarnpost/copyright  "
grep -Eq '^-rwxr-xr-x root/root .* \./usr/lib/tarnpost/tarnpost$' <<<"$contents" \
  || fail "the program is not an executable owned by root"
if grep -Ev '^[dl-]' <<<"$contents" | grep -q .; then fail "unexpected file types"; fi
if awk '{print $6}' <<<"$contents" | grep -Ev '^\./(usr/?.*)?$' | grep -q .; then fail "files outside /usr"; fi
if grep -E '^[dl-].{7}w' <<<"$contents" | grep -vE '^l' | grep -q .; then fail "world-writable entries"; fi

if [ $status -eq 0 ]; then
  echo "package-check: $(basename "$deb") is fine"
  dpkg-deb -f "$deb"
else
  echo "$info" >&2
  echo "$contents" >&2
fi
exit $status
