#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds and what it declares, and that the tools of
# the ecosystem accept it: desktop-file-validate for the menu entry, appstreamcli (offline) for the AppStream
# metadata, and lintian for the package as a whole (errors, warnings and the hardening notes fail the check).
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
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
[ -n "$version" ] && [ "$(field Version)" = "$version" ] || fail "version is '$(field Version)', the project's '$version'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is '$(field Architecture)'"
depends=$(field Depends)
dep_names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6 libqt6svg6 \
    libqt6keychain1 libsecret-1-0 qt6-qpa-plugins qt6-translations-l10n ca-certificates; do
  grep -Fxq -- "$dep" <<<"$dep_names" || fail "Depends lacks $dep: $depends"
done
[ "$(field Suggests)" = gnome-shell-extension-appindicator ] || fail "Suggests is '$(field Suggests)'"

# Paths as dpkg-deb lists them: "./usr/..." in the sixth column, "-> target" after links.
metainfo=example.tarnpost.tarnpost.metainfo.xml
paths=$(awk '{print $6, $7, $8}' <<<"$contents")
expect() { grep -Fxq -- "$1" <<<"$paths" || fail "package lacks '$1'"; }
expect "./usr/bin/tarnpost -> ../lib/tarnpost/tarnpost"
expect "./usr/lib/tarnpost/tarnpost  "
expect "./usr/share/tarnpost/hilfe/index.html  "
expect "./usr/share/applications/tarnpost.desktop  "
expect "./usr/share/icons/hicolor/scalable/apps/tarnpost.svg  "
expect "./usr/share/doc/tarnpost/copyright  "
expect "./usr/share/doc/tarnpost/changelog.gz  "
expect "./usr/share/man/man1/tarnpost.1.gz  "
expect "./usr/share/metainfo/$metainfo  "
expect "./usr/share/lintian/overrides/tarnpost  "
grep -Eq '^-rwxr-xr-x root/root .* \./usr/lib/tarnpost/tarnpost$' <<<"$contents" \
  || fail "the program is not an executable owned by root"
if grep -Ev '^[dl-]' <<<"$contents" | grep -q .; then fail "unexpected file types"; fi
if awk '{print $6}' <<<"$contents" | grep -Ev '^\./usr/lib/(tarnpost/(tarnpost)?)?$' | grep -q '^\./usr/lib/'; then
  fail "files in /usr/lib besides the program"
fi
if awk '{print $6}' <<<"$contents" | grep -Ev '^\./(usr/?.*)?$' | grep -q .; then fail "files outside /usr"; fi
if grep -E '^[dl-].{7}w' <<<"$contents" | grep -vE '^l' | grep -q .; then fail "world-writable entries"; fi

# The files as installed, checked by the tools software centres and the archive use.
tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
if ! desktop-file-validate "$tree/usr/share/applications/tarnpost.desktop"; then
  fail "desktop-file-validate refuses tarnpost.desktop"
fi
if ! appstreamcli validate --no-net "$tree/usr/share/metainfo/$metainfo"; then
  fail "appstreamcli refuses $metainfo"
fi
# The metadata names the desktop entry it describes, and every screenshot it shows is one kept in the
# repository (cmake/screenshots/), from where it is published.
grep -q '<launchable type="desktop-id">tarnpost.desktop</launchable>' "$tree/usr/share/metainfo/$metainfo" \
  || fail "$metainfo does not name tarnpost.desktop"
shots=$(sed -n 's|.*<image[^>]*>https://www.tarnpost.example/bilder/screenshots/\([^<]*\)</image>.*|\1|p' \
  "$tree/usr/share/metainfo/$metainfo")
[ -n "$shots" ] || fail "$metainfo shows no screenshot"
for shot in $shots; do
  [ -f "$root/cmake/screenshots/$shot" ] || fail "screenshot $shot is not in cmake/screenshots/"
done
# lintian with its notes shown: errors and warnings fail, and so do the notes that the program misses one of
# Debian's hardening flags (hardening-no-bindnow, hardening-no-fortify-functions, ...).
# Debian's hardening in the program itself: immediate binding, read-only relocations, stack protector, and
# _FORTIFY_SOURCE in every compile of the program's code (the binary shows no trace of it when no call
# needs a check at run time, see cmake/lintian-overrides).
program="$tree/usr/lib/tarnpost/tarnpost"
dynamic=$(readelf -dW "$program"); segments=$(readelf -lW "$program"); symbols=$(readelf -sW --dyn-syms "$program")
grep -Eq '\((FLAGS|FLAGS_1)\).*\bNOW\b' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -q GNU_RELRO <<<"$segments" || fail "the program is not linked with -z relro"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
root_re=$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$root")
program_compiles=$(grep -E "\"command\": .* -c $root_re/(app|tray|service|addresses|settings|platform)/[^ ]*\\.cpp\"" \
  "$dir/compile_commands.json" || true)
[ -n "$program_compiles" ] || fail "no compile commands of the program in $dir/compile_commands.json"
if grep -v -- '-D_FORTIFY_SOURCE=[23]' <<<"$program_compiles" | grep -q .; then
  fail "parts of the program are compiled without _FORTIFY_SOURCE"
fi

lintian_status=0
lintian_out=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || lintian_status=$?
# Its note about running as root is not about the package.
grep -v '^running with root privileges' <<<"$lintian_out" || true
[ $lintian_status -eq 0 ] || fail "lintian reports errors or warnings"
if grep -Eq '^[EWI]: [^ ]+: (hardening-|[a-z-]*no-fortify-functions)' <<<"$lintian_out"; then
  fail "lintian: the program lacks hardening flags"
fi

if [ $status -eq 0 ]; then
  echo "package-check: $(basename "$deb") is fine"
  dpkg-deb -f "$deb"
else
  echo "$info" >&2
  echo "$contents" >&2
fi
exit $status
