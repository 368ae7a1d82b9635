# The set-up that the scripts share, sourced by each (not run): the Debian
# packages the panel needs, its Linux build, the Windows cross-builds and the
# Wine prefix their tests run in, and the check of which tests may skip.
# shellcheck shell=bash disable=SC2034

QUENZART_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUENZART_BUILD=${QUENZART_BUILD:-$QUENZART_ROOT/build}

# Building, testing and showing the Chinese texts.
QUENZART_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n fonts-arphic-uming fonts-noto-cjk
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file
  lintian libxml2-utils  # the package test: Debian's checks, the metainfo read back
  xvfb xdotool curl iproute2  # scripts/soak: the window clicked, the status page read
  valgrind  # bench/README.md: where the start-up goes
)

# What the running panel needs beyond the build: xdg-open for the status page.
QUENZART_RUN_PACKAGES=(xdg-utils)

# Ends a script at its arguments, before anything is installed or built:
# with status 0 (it was asked for --help), its usage on standard output; with
# 2, what was wrong with them and its usage on standard error.
quenzart_end_with_usage() {
  local status=$1 usage=$2 problem=${3:-}
  if [ "$status" -eq 0 ]; then
    printf '%s\n' "$usage"
  else
    [ -z "$problem" ] || printf '%s\n' "$problem" >&2
    printf '%s\n' "$usage" >&2
  fi
  exit "$status"
}

quenzart_missing_packages() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  echo "${missing[@]}"
}

# Whether commands can run as root here: as root, or through sudo without a
# password prompt (nothing here can answer one).
quenzart_can_run_as_root() {
  [ "$(id -u)" -eq 0 ] || { command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; }
}

# Runs a command as root; call quenzart_can_run_as_root first. sudo resets the
# environment, so variables are passed through env.
quenzart_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo -n "$@"
  fi
}

# Installs what is missing of the given packages, as root or through sudo,
# after one apt-get update; says which are missing when it cannot.
quenzart_install_packages() {
  local missing
  missing=$(quenzart_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if ! quenzart_can_run_as_root; then
    echo "These Debian packages are missing: $missing" >&2
    echo "This user cannot install them (not root, and sudo is missing or asks for a password)." >&2
    echo "Install them as root, then run this again: apt-get install $missing" >&2
    return 1
  fi
  echo "Installing Debian packages: $missing"
  if [ -z "${QUENZART_APT_UPDATED:-}" ]; then
    if ! quenzart_as_root apt-get update -qq; then
      echo "apt-get update failed: check the network and the sources in /etc/apt/, then run this again" >&2
      return 1
    fi
    QUENZART_APT_UPDATED=1
  fi
  # shellcheck disable=SC2086
  if ! quenzart_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $missing; then
    echo "Installing $missing failed (apt-get's message is above); install them as root: apt-get install $missing" >&2
    return 1
  fi
}

# Configures BUILD_DIR with exactly the given cmake options: again, from a
# fresh cache, whenever they differ from those it was last configured with
# here (recorded in the folder), since cmake keeps every cached value that a
# later run does not name. A folder configured otherwise is configured afresh.
quenzart_configure() {
  local build_dir=$1 record=$1/.quenzart-cmake-options options
  shift
  options=$(printf '%s\n' "$@")
  if [ -f "$build_dir/build.ninja" ] && [ -f "$record" ] && [ "$(cat "$record")" = "$options" ]; then
    return 0
  fi
  local -a fresh=()
  if [ -f "$build_dir/CMakeCache.txt" ]; then
    echo "Configuring $build_dir afresh, with the options: ${*:-(none)}"
    fresh=(--fresh)
  fi
  rm -f "$record"
  cmake "${fresh[@]}" -S "$QUENZART_ROOT" -B "$build_dir" -G Ninja "$@" || return 1
  printf '%s\n' "$options" >"$record"
}

# The options these scripts last configured BUILD_DIR with, one a line;
# none when they have not. A script that builds in a folder that another
# configures passes them on, so that the folder is not configured afresh.
quenzart_recorded_options() {
  local record=$1/.quenzart-cmake-options
  [ ! -f "$record" ] || grep -v '^$' "$record" || true
}

# Runs a command with its output kept aside; when it fails, shows that output
# on standard error and says what failed.
quenzart_run_quietly() {
  local what=$1 log status=0
  shift
  log=$(mktemp) || return 1
  "$@" >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    cat "$log" >&2
    echo "$what failed (status $status; its output is above)." >&2
  fi
  rm -f "$log"
  return $status
}

quenzart_configure_and_build() {
  local build_dir=$1
  shift
  quenzart_configure "$build_dir" "$@" || return 1
  cmake --build "$build_dir" || return 1
}

# Cross-building for Windows and running those tests under Wine.
QUENZART_WINDOWS_PACKAGES=(
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 mingw-w64-tools
  wine wine64 wine32:i386 fonts-wine
)
QUENZART_WINDOWS_BUILD=${QUENZART_WINDOWS_BUILD:-$QUENZART_ROOT/build-windows}
QUENZART_WINDOWS_TARGETS=(win32 win64)

# 32-bit Wine needs the i386 architecture; adding it asks for a new package list.
quenzart_enable_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  if ! quenzart_can_run_as_root; then
    echo "32-bit Wine needs dpkg's i386 architecture, and this user cannot add it" \
      "(not root, and sudo is missing or asks for a password)." >&2
    echo "Add it as root, then run this again: dpkg --add-architecture i386" >&2
    return 1
  fi
  quenzart_as_root dpkg --add-architecture i386 || return 1
  unset QUENZART_APT_UPDATED
}

quenzart_install_windows_packages() {
  quenzart_enable_i386 && quenzart_install_packages "${QUENZART_WINDOWS_PACKAGES[@]}"
}

# The toolchain file of a Windows target; fails, naming the targets, for any
# other name.
quenzart_windows_toolchain() {
  case $1 in
    win32) echo "$QUENZART_ROOT/cmake/toolchains/mingw-i686.cmake" ;;
    win64) echo "$QUENZART_ROOT/cmake/toolchains/mingw-x86_64.cmake" ;;
    *)
      echo "Unknown Windows target \"$1\": the targets are ${QUENZART_WINDOWS_TARGETS[*]}" >&2
      return 1
      ;;
  esac
}

# GoogleTest from Debian's sources, built once per target into a prefix that
# the target's build finds through CMAKE_PREFIX_PATH. Its port hook is ours
# (tests/support/gtest_custom_port_win32.h): the win32-thread compilers have no
# std::mutex, which GoogleTest would otherwise need.
quenzart_build_windows_gtest() {
  local target=$1 prefix=$QUENZART_WINDOWS_BUILD/gtest-$1
  local source=$QUENZART_WINDOWS_BUILD/googletest-src build=$QUENZART_WINDOWS_BUILD/gtest-build-$1
  local stamp=$prefix/.built-win32-threads toolchain
  toolchain=$(quenzart_windows_toolchain "$target") || return 1
  [ -f "$stamp" ] && cmp -s "$stamp" "$QUENZART_ROOT/tests/support/gtest_custom_port_win32.h" && return 0
  rm -rf "$prefix" "$build" "$source"
  mkdir -p "$QUENZART_WINDOWS_BUILD" && cp -r /usr/src/googletest "$source" || return 1
  cp "$QUENZART_ROOT/tests/support/gtest_custom_port_win32.h" \
    "$source/googletest/include/gtest/internal/custom/gtest-port.h" || return 1
  cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null || return 1
  cmake --build "$build" --target install >/dev/null || return 1
  cp "$QUENZART_ROOT/tests/support/gtest_custom_port_win32.h" "$stamp"
}

# Configures one Windows target (win32 or win64) in its folder, with the
# options every Windows build has and any given after the target.
quenzart_configure_windows() {
  local target=$1 toolchain
  shift
  toolchain=$(quenzart_windows_toolchain "$target") || return 1
  quenzart_build_windows_gtest "$target" || return 1
  quenzart_configure "$QUENZART_WINDOWS_BUILD/$target" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$QUENZART_WINDOWS_BUILD/gtest-$target" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
}

# Configures and builds one Windows target: win32 or win64.
quenzart_build_windows() {
  quenzart_configure_windows "$@" || return 1
  cmake --build "$QUENZART_WINDOWS_BUILD/$1" || return 1
}

# The private Wine prefix of the Windows builds: code page 936 (through the
# locale of the calls below), Wine's own fonts, and no display needed.
QUENZART_WINEPREFIX=$QUENZART_WINDOWS_BUILD/wineprefix

# Wine takes the ANSI code page and the encoding of Unix file names from the
# locale. Without the glibc locale zh_CN.UTF-8 it gets code page 1252 from LANG
# and cannot name files outside ASCII; a private copy of that locale (LOCPATH)
# needs no change to the system.
QUENZART_LOCALES=$QUENZART_WINDOWS_BUILD/locale
QUENZART_WINDOWS_PACKAGES+=(locales)  # the sources that localedef reads

quenzart_make_locale() {
  [ -d "$QUENZART_LOCALES/zh_CN.UTF-8" ] && return 0
  local log=$QUENZART_LOCALES/localedef.log
  mkdir -p "$QUENZART_LOCALES" || return 1
  # localedef warns about the sources and ends with status 1 even when it
  # made the locale: what counts is the locale's folder.
  localedef -i zh_CN -f UTF-8 "$QUENZART_LOCALES/zh_CN.UTF-8" >"$log" 2>&1 ||
    [ -d "$QUENZART_LOCALES/zh_CN.UTF-8" ] || {
    echo "Cannot make the zh_CN.UTF-8 locale in $QUENZART_LOCALES (localedef):" >&2
    tail -n 5 "$log" >&2
    echo "Wine would use code page 1252, not 936. Install the Debian package locales" \
      "(quenzart_install_windows_packages does), then run this again." >&2
    return 1
  }
}

quenzart_wine_env() {
  export WINEPREFIX=$QUENZART_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export LOCPATH=$QUENZART_LOCALES
  unset LC_CTYPE
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 2>/dev/null
}

# One step of the prefix's set-up, with nothing inherited: Wine's helpers
# outlive the step and would hold a pipe open. Its output goes to the log
# beside the prefix; when it fails, says what failed, how it ended and what
# to do.
quenzart_wine_step() {
  local what=$1 log=$WINEPREFIX-setup.log status=0
  shift
  "$@" </dev/null >"$log" 2>&1 || status=$?
  [ $status -eq 0 ] && return 0
  echo "Cannot $what: \"$*\" ended with status $status (Wine prefix $WINEPREFIX)." >&2
  [ -s "$log" ] && tail -n 5 "$log" >&2
  echo "Check that Wine runs (quenzart_install_windows_packages installs it), or remove" \
    "the prefix to make it anew, then run this again." >&2
  return 1
}

# Starts the prefix's server with nothing inherited (ctest under Wine crawls
# when Wine's helpers hold its output pipe), setting the prefix up the first
# time: code page 936, Wine's fonts, the null graphics driver, Windows XP for
# the XP copies of the 32-bit tests. The prefix is marked ready only when
# every step succeeded; a failed step says what to do and fails the call.
quenzart_wine_start() {
  if ! command -v wine >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1; then
    echo "Wine is not installed (no wine or wineserver on PATH): run" \
      "quenzart_install_windows_packages, or install the packages ${QUENZART_WINDOWS_PACKAGES[*]}" >&2
    return 1
  fi
  quenzart_make_locale || return 1
  (
    quenzart_wine_env
    mkdir -p "$WINEPREFIX" || exit 1
    # wineserver ends with status 2 when the prefix's server runs already.
    # shellcheck disable=SC2016
    quenzart_wine_step "start the Wine server" sh -c 'wineserver -p || [ $? -eq 2 ]' || exit 1
    quenzart_wine_step "create or update the Wine prefix" wine cmd /c exit || exit 1
    if [ ! -f "$WINEPREFIX/.quenzart-ready" ]; then
      local fonts=$WINEPREFIX/drive_c/windows/Fonts wine_fonts=(/usr/share/wine/fonts/*.ttf)
      if [ ! -f "${wine_fonts[0]}" ]; then
        echo "Wine's fonts are missing (/usr/share/wine/fonts/*.ttf): install the Debian" \
          "package fonts-wine, then run this again." >&2
        exit 1
      fi
      quenzart_wine_step "copy Wine's fonts" mkdir -p "$fonts" || exit 1
      quenzart_wine_step "copy Wine's fonts" cp "${wine_fonts[@]}" "$fonts/" || exit 1
      quenzart_wine_step "choose Wine's null graphics driver" \
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f || exit 1
      # The prefix's desktop was started before the null driver was chosen
      # and cannot make windows: start it again with that driver.
      quenzart_wine_step "end the Wine server" wineserver -k || exit 1
      quenzart_wine_step "wait for the Wine server to end" wineserver -w || exit 1
      quenzart_wine_step "start the Wine server" wineserver -p || exit 1
      quenzart_wine_step "start the Wine prefix with the null graphics driver" wine cmd /c exit || exit 1
      touch "$WINEPREFIX/.quenzart-ready" || exit 1
    fi
    # The copies of the 32-bit test programs, and the program file they
    # start, to which Wine reports Windows XP.
    if [ ! -f "$WINEPREFIX/.quenzart-winxp" ]; then
      local program
      for program in win32_window_tests-winxp.exe win32_program_file_tests-winxp.exe \
        quenzartsrv-gui-winxp.exe; do
        quenzart_wine_step "report Windows XP to $program" \
          wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$program" /v Version /d winxp /f || exit 1
      done
      touch "$WINEPREFIX/.quenzart-winxp" || exit 1
    fi
  )
}

quenzart_wine_stop() {
  (quenzart_wine_env && wineserver -k 2>/dev/null) || true
}

# Runs ctest with the given arguments in the current folder, its output
# shown and checked: fails when a test fails, when there is no test to run,
# or when one skips that the list EXPECTED (one test name a line, # for
# comments) does not name. A program that ctest runs as one test skips as a
# whole when a test in it skips (tests/support/whole_program_test.sh).
quenzart_ctest() {
  local expected=$1 log status=0
  shift
  log=$(mktemp) || return 1
  (
    set -o pipefail
    ctest --no-tests=error "$@" | tee "$log"
  ) || status=$?
  if [ $status -eq 0 ]; then
    quenzart_check_skips "$log" "$expected" || status=$?
  fi
  rm -f "$log"
  return $status
}

# Runs the ctest suite of one Windows target under Wine; the prefix's server
# is ended however the run ends. A test that skips fails the run unless
# tests/expected-skips-win32.txt says why it may.
quenzart_test_windows() {
  local target=$1 status=0
  quenzart_windows_toolchain "$target" >/dev/null || return 1
  quenzart_wine_start || return 1
  (
    quenzart_wine_env
    cd "$QUENZART_WINDOWS_BUILD/$target" || exit 1
    echo "Windows tests ($target) under Wine:"
    quenzart_ctest "$QUENZART_ROOT/tests/expected-skips-win32.txt" --output-on-failure -j "$(nproc)"
  ) || status=$?
  quenzart_wine_stop
  return $status
}

# Fails, naming them, when tests skipped that the list does not expect to.
# A test of a parameterized suite is listed by its name alone: ctest adds the
# parameter's bytes, which differ from build to build.
quenzart_check_skips() {
  local log=$1 expected=$2 name unexpected=()
  while read -r name; do
    grep -qxF "$name" <(grep -v '^#' "$expected") || unexpected+=("$name")
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/; T; s/  # GetParam() = .*$//; p' "$log")
  [ ${#unexpected[@]} -eq 0 ] && return 0
  echo "These tests skipped, which $expected does not expect:" >&2
  printf '  %s\n' "${unexpected[@]}" >&2
  echo "Testing/Temporary/LastTest.log in the build folder says why (for a program run as one" \
    "test, which of its tests skipped)." >&2
  echo "Make them run here, or add each to that list with a comment saying why it may skip." >&2
  return 1
}
