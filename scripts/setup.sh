# Shared set-up of the README's two commands: installs what the build and the program
# need on Debian 12 when it is missing, then configures and builds in build/.
# Sourced by scripts/run and scripts/test.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$repo_root/build"

required_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-webengine-dev libgl-dev libxcb1-dev libqt6sql6-sqlite
    fonts-dejavu-core
    qtkeychain-qt6-dev libhunspell-dev hunspell-en-us
)
# A command that needs more (scripts/run: a virtual display) names it before sourcing.
required_packages+=(${extra_packages[@]+"${extra_packages[@]}"})
# The tests install the rich editors they run with npm; Debian's comes when there is none.
if [ "${with_test_editors:-false}" = true ] && ! command -v npm >/dev/null 2>&1; then
    required_packages+=(nodejs npm)
fi
# The keyring tests run a Secret Service on a private session bus.
if [ "${with_test_editors:-false}" = true ]; then
    required_packages+=(gnome-keyring dbus-daemon)
fi

install_missing_packages() {
    local missing=()
    local package
    for package in "${required_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local install_line="apt-get update && apt-get install -y ${missing[*]}"
    local runner=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            runner=(sudo)
        elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
            runner=(sudo)
        else
            echo "Kelvadin needs these packages; run as root: $install_line" >&2
            exit 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# Builds the targets a command names before sourcing (scripts/run: only the program), or all.
build_kelvadin() {
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -G Ninja -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
    fi
    local targets=()
    local target
    for target in ${build_targets[@]+"${build_targets[@]}"}; do
        targets+=(--target "$target")
    done
    cmake --build "$build_dir" --parallel "$(nproc)" ${targets[@]+"${targets[@]}"}
}

# The rich editors the browser tests run, from their npm packages (tests/editors): installed
# outside the work tree, where the tests look for them, and again only when the lock changed.
install_test_editors() {
    local editors="${XDG_CACHE_HOME:-$HOME/.cache}/kelvadin-test-editors"
    local lock="$repo_root/tests/editors/package-lock.json"
    cmp -s "$lock" "$editors/installed-package-lock.json" && return 0
    echo "Installing the rich editors the tests run into $editors"
    mkdir -p "$editors"
    cp "$repo_root/tests/editors/package.json" "$lock" "$editors/"
    (cd "$editors" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp "$lock" "$editors/installed-package-lock.json"
}

install_missing_packages
if [ "${with_test_editors:-false}" = true ]; then
    install_test_editors
fi
build_kelvadin
