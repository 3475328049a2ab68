#!/usr/bin/env bash
# Installs, with apt-get, only the Debian 12 packages this project needs that are missing.
# Safe to run again: it does nothing when everything is already there.
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build pkg-config
    # Qt 6.4 and the QML modules the screens load
    qt6-base-dev qt6-declarative-dev qt6-qpa-plugins
    qt6-tools-dev-tools
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-shapes qml6-module-qtquick-window qml6-module-qtquick-templates
    qml6-module-qtqml-workerscript qml6-module-qttest
    # libraries and test frameworks
    nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    # the sound engine plays through PipeWire's own API or libpulse, whichever server the machine runs
    libpipewire-0.3-dev libpulse-dev
    # fonts, headless display, sound and speech for the bundle resources
    fonts-noto-cjk xvfb xauth sox espeak-ng
    # the sound tests start a sound server of their own, PulseAudio, or PipeWire with its session
    # bus, session manager and pulse server, and record its null sink
    pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon
    # a decimal-comma locale for the number-formatting tests
    locales
    # python for checking generated files (csv, wav)
    python3
    # the frame clock confirms a software-rendered frame with the X server; the reaction screen's
    # timing check under Xvfb injects its presses with XTest
    libxcb1-dev libx11-dev libxtst-dev
    # the tests cut a write off as a crash does: strace kills the writing child at its rename
    strace
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# de_DE.UTF-8 lets the tests check that numbers never pick up a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ -f /etc/locale.gen ]; then
        sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen >/dev/null
    fi
fi
