#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the program, its help,
# the desktop entry and the AppStream file (both validated) and the icons. Then builds the
# Debian package, checks that dpkg-shlibdeps gave it its dependencies, unpacks it into a
# temporary folder and runs the packaged program from there. Nothing is installed into the
# machine.
set -euo pipefail
build_dir=$1
app_id=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
expected=(
    bin/kelvadin
    lib/kelvadin/kelvadin-program.so
    share/kelvadin/Help.rtf
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "cmake --install did not install $file"
done
[ -x "$prefix/bin/kelvadin" ] || fail "bin/kelvadin is not executable"

desktop_file="$prefix/share/applications/$app_id.desktop"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate rejects $desktop_file"
grep -qx "Icon=$app_id" "$desktop_file" || fail "the desktop entry names another icon"
grep -qx "StartupWMClass=Kelvadin" "$desktop_file" || fail "StartupWMClass does not match the window"

metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli rejects $metainfo: $report"
if grep -qE '^(E|W):' <<<"$report"; then
    fail "appstreamcli reports errors or warnings: $report"
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream file lacks release $version"

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null
debs=("$work"/package/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for library in libc6 libqt6core6 libqt6webenginewidgets6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "${debs[0]}" "$work/unpacked"
[ -f "$work/unpacked/usr/share/applications/$app_id.desktop" ] || fail "the package lacks the desktop entry"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/unpacked/usr/bin/kelvadin" --version)
[ "$output" = "Kelvadin $version" ] || fail "the packaged kelvadin --version printed: $output"
echo "installed layout, desktop entry, AppStream file and package are sound"
