# Shared set-up of the README's two commands: installs what the build and the program
# need on Debian 12 when it is missing, then configures and builds in build/.
# Sourced by scripts/run and scripts/test.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$repo_root/build"

required_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-webengine-dev libgl-dev
    fonts-dejavu-core
)
# A command that needs more (scripts/run: a virtual display) names it before sourcing.
required_packages+=(${extra_packages[@]+"${extra_packages[@]}"})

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

build_kelvadin() {
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -G Ninja -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
    fi
    cmake --build "$build_dir" --parallel "$(nproc)"
}

install_missing_packages
build_kelvadin
