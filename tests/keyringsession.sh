#!/bin/sh
# Runs a test program on a private session bus, in a home folder of its own that is removed
# afterwards:
#   keyringsession.sh --with-service program [arguments]     gnome-keyring's Secret Service,
#       its "login" keyring made and unlocked with a throwaway password
#   keyringsession.sh --without-service program [arguments]  a bus on which no keyring answers
set -eu
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Without a display an unlock prompt fails at once instead of waiting for someone to answer it.
unset DISPLAY WAYLAND_DISPLAY
status=0
case "$mode" in
--with-service)
    dbus-run-session -- sh -c \
        'printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' \
        keyringsession "$@" || status=$?
    ;;
--without-service)
    dbus-run-session --config-file="$here/data/keyring/bus-without-services.conf" -- "$@" ||
        status=$?
    ;;
*)
    echo "keyringsession.sh: --with-service or --without-service, then the program" >&2
    exit 2
    ;;
esac
exit "$status"
