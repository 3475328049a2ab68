#!/usr/bin/env bash
# Installs, with apt-get, only the Debian 12 packages this project needs that are missing: all of
# them (the tests' and benchmarks' too), or with "run" only those that build and run the app.
# Safe to run again: it does nothing when everything is already there. Started by a user other
# than root, it asks for root's rights through sudo, and only when there is something to install.
# Usage: bash tools/setup.sh [run]
set -euo pipefail

# What builds the app and its bundle, and what the app loads when it runs.
run_packages=(
    # toolchain
    g++ cmake ninja-build pkg-config
    # Qt 6.4 and the QML modules the screens load
    qt6-base-dev qt6-declarative-dev qt6-qpa-plugins
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-shapes qml6-module-qtquick-window qml6-module-qtquick-templates
    qml6-module-qtqml-workerscript
    # the records' JSON
    nlohmann-json3-dev
    # the sound engine plays through PipeWire's own API or libpulse, whichever server the machine runs
    libpipewire-0.3-dev libpulse-dev
    # the frame clock confirms a software-rendered frame with the X server
    libxcb1-dev
    # fonts, sound and speech for the bundle resources
    fonts-noto-cjk sox espeak-ng
)

# What only the tests and benchmarks need. Not installed for a desktop that only runs the app:
# Debian enables the sound servers' user units for every login once they are installed, where
# they contend with the server the desktop runs.
test_packages=(
    qt6-tools-dev-tools qml6-module-qttest
    # test frameworks
    libgtest-dev libgmock-dev libbenchmark-dev
    # headless display
    xvfb xauth
    # the sound tests start a sound server of their own, PulseAudio, or PipeWire with its session
    # bus, session manager and pulse server, and record its null sink
    pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon
    # a decimal-comma locale for the number-formatting tests
    locales
    # python for checking generated files (csv, wav)
    python3
    # the reaction screen's timing check under Xvfb injects its presses with XTest
    libx11-dev libxtst-dev
    # the tests cut a write off as a crash does: strace kills the writing child at its rename
    strace
    # the lock and the app folder on volumes that show one owner for every file, and on bindfs
    fuse3 exfat-fuse exfatprogs fusefat dosfstools ntfs-3g bindfs
)

case "${1:-all}" in
    run) packages=("${run_packages[@]}") ;;
    all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: bash tools/setup.sh [run]" >&2
        exit 2
        ;;
esac

# The command as root: as it is when this is root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "setup: this needs root's rights and there is no sudo: run it as root" >&2
        exit 1
    fi
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# de_DE.UTF-8 lets the tests check that numbers never pick up a decimal comma.
if [ "${1:-all}" = all ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ -f /etc/locale.gen ]; then
        echo "setup: making the de_DE.UTF-8 locale"
        as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
fi
