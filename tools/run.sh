#!/usr/bin/env bash
# Installs what the app needs that is missing, builds the app without sanitizers in build-run/ and
# starts it as the user at the desktop, with that user's display, sound server and folders.
# Root's rights are asked for, through sudo, only to install something missing. Started through
# sudo, it installs as root and then builds and starts the app as the user who called sudo; only
# root's own login (a fresh machine) builds and runs it as root.
# Usage: bash tools/run.sh [--stage=NAME] [--subject=ID] [--a11y=large|light|reduce|all]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    user=$SUDO_USER
    uid=$(id -u "$user")
    gid=$(id -g "$user")
    home=$(getent passwd "$user" | cut -d: -f6)
    shell=$(getent passwd "$user" | cut -d: -f7)
    as_user=(setpriv --reuid="$uid" --regid="$gid" --init-groups --)
    # sudo keeps the display (DISPLAY, XAUTHORITY) but not the session's runtime folder, where the
    # user's PipeWire and PulseAudio (and a Wayland compositor) listen: the login made it
    # /run/user/<uid>. A runtime folder that is not the user's own is not theirs to use.
    runtime=${XDG_RUNTIME_DIR:-}
    if [ -z "$runtime" ] || [ "$(stat -c %u "$runtime" 2>/dev/null)" != "$uid" ]; then
        runtime=/run/user/$uid
    fi
    settings=(HOME="$home" USER="$user" LOGNAME="$user" SHELL="${shell:-/bin/sh}")
    unsettings=(-u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND -u MAIL -u XDG_RUNTIME_DIR)
    if [ -d "$runtime" ] && [ "$(stat -c %u "$runtime")" = "$uid" ]; then
        settings+=(XDG_RUNTIME_DIR="$runtime")
        if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -S "$runtime/bus" ]; then
            settings+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus")
        fi
    else
        echo "run: $user has no runtime folder ($runtime): the app finds no sound server there" >&2
    fi
    # What an earlier run as root left in the build folder becomes the user's.
    if [ -d build-run ] && [ ! -L build-run ]; then
        find build-run -user 0 -exec chown -h "$uid:$gid" {} +
    fi
    built=build-run
    [ -e "$built" ] || built=.
    if ! "${as_user[@]}" test -w "$built"; then
        echo "run: $user cannot write $(pwd)/$built, where the app is built" >&2
        exit 1
    fi
    exec "${as_user[@]}" env "${unsettings[@]}" "${settings[@]}" bash tools/run.sh "$@"
fi

# A folder there that an earlier run as root made would stop the build half-way.
if [ -d build-run ] && [ -n "$(find build-run -type d ! -writable -print -quit)" ]; then
    echo "run: build-run/ holds folders an earlier run as root made, which $(id -un) cannot write:" \
        "start the command once through sudo, which hands them to you, or remove build-run/" >&2
    exit 1
fi
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINEWICK_SANITIZE=OFF -DPINEWICK_TESTS=OFF >/dev/null
cmake --build build-run --target pinewick
exec ./build-run/pinewick "$@"
