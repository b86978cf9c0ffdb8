# shellcheck shell=bash
# Sourced by every script that installs what a fresh machine lacks: each
# `needs_*` call names a package wanted when its check fails, and
# `install_needed` installs them all with one apt-get, its output on
# standard error so that a script's own output stays its own.
#
#   needs_command cmake cmake           a command on PATH, else the packages
#   needs_file /usr/include/gtest/gtest.h libgtest-dev libgmock-dev
#                                       an absolute path or glob, else the packages
#   needs_package libbenchmark-dev      installed as dpkg records it
#   needs_browsers                      the page's three engines and their drivers
#   needs_for_web_tests                 what tests/e2e/web/run needs
#   needs_for_release                   what packaging/release needs
#   needs_for_release_check             what packaging/check-release needs
#   install_needed
needed_packages=()
needs_command() { # command, packages...
  command -v "$1" >/dev/null || needed_packages+=("${@:2}")
}
needs_file() { # absolute path or glob, packages...
  [[ $1 == /* ]] && compgen -G "$1" >/dev/null || needed_packages+=("${@:2}")
}
needs_package() { # package
  [ "$(dpkg-query -W -f '${db:Status-Status}' "$1" 2>/dev/null)" = installed ] ||
    needed_packages+=("$1")
}
# The page's tests in the three browser engines: Debian's Chromium, Firefox
# ESR and WebKitGTK (MiniBrowser on a virtual X display, xclip for its
# clipboard), npm for the drivers, and DejaVu, which the page's font is cut
# from (web/font/make-font) and Chromium writes its own text in.
needs_browsers() {
  needs_command npm nodejs npm
  needs_file /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf fonts-dejavu-core
  needs_command chromium chromium
  needs_command firefox-esr firefox-esr
  needs_command WebKitWebDriver webkit2gtk-driver
  needs_file "/usr/lib/*/webkit2gtk-4.1/MiniBrowser" libwebkit2gtk-4.1-0
  needs_command Xvfb xvfb
  needs_command xclip xclip
  # X key events under other keyboard layouts, for the dead keys.
  needs_command xdotool xdotool
  needs_command setxkbmap x11-xkb-utils
  needs_command xmodmap x11-xserver-utils
}
# The page's build with emscripten, and its tests.
needs_for_web_tests() {
  needs_command emcc emscripten
  # The page's PNG icons are drawn from its SVG when the site is built.
  needs_command rsvg-convert librsvg2-bin
  needs_browsers
}
# Everything packaging/release builds, with the Debian package tools.
needs_for_release() {
  needs_command git git
  needs_command cmake cmake
  needs_command g++ g++
  needs_command dpkg-buildpackage dpkg-dev
  needs_command dh debhelper
  needs_command aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
  # The cross build of the .deb checks for the target's build-essential.
  needs_package crossbuild-essential-arm64
  # The aarch64 toolchain file asks for the emulator its tests run under.
  needs_command qemu-aarch64 qemu-user
  needs_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
  # The page's PNG icons are drawn from its SVG when the site is built.
  needs_command rsvg-convert librsvg2-bin
  needs_file /usr/lib/wine/wine64 wine64
  needs_command emcc emscripten
  needs_command zip zip
}
# What packaging/check-release unpacks, runs and reads the artefacts with,
# and the browsers it plays the site in.
needs_for_release_check() {
  needs_command lintian lintian
  needs_command unzip unzip
  needs_command qemu-aarch64 qemu-user
  needs_file /usr/aarch64-linux-gnu/lib libc6-arm64-cross
  needs_command aarch64-linux-gnu-readelf binutils-aarch64-linux-gnu
  needs_command x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
  needs_file /usr/lib/wine/wine64 wine64
  needs_browsers
}
install_needed() {
  if ((${#needed_packages[@]})); then
    echo "== installing ${needed_packages[*]}" >&2
    apt-get update -q >&2 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${needed_packages[@]}" >&2
  fi
  needed_packages=()
}
