# Shared by scripts/run and scripts/test: installs the Debian packages the
# panel needs, then configures and builds it. Sourced, not run.

QUENZART_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUENZART_BUILD=${QUENZART_BUILD:-$QUENZART_ROOT/build}

# Building, testing and showing the Chinese texts.
QUENZART_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n fonts-noto-cjk
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file
  xvfb xdotool curl iproute2  # scripts/soak: the window clicked, the status page read
)

# What the running panel needs beyond the build: xdg-open for the status page.
QUENZART_RUN_PACKAGES=(xdg-utils)

quenzart_missing_packages() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  echo "${missing[@]}"
}

# Installs what is missing of the given packages, as root or through sudo,
# after one apt-get update; says which are missing when it cannot.
quenzart_install_packages() {
  local missing
  missing=$(quenzart_missing_packages "$@")
  [ -z "$missing" ] && return 0
  local -a as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      as_root=(sudo)
    else
      echo "These Debian packages are missing: $missing" >&2
      echo "Install them as root: apt-get install $missing" >&2
      return 1
    fi
  fi
  echo "Installing Debian packages: $missing"
  if [ -z "${QUENZART_APT_UPDATED:-}" ]; then
    "${as_root[@]}" apt-get update -qq || return 1
    QUENZART_APT_UPDATED=1
  fi
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends $missing ||
    return 1
}

quenzart_configure_and_build() {
  local build_dir=$1
  shift
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$QUENZART_ROOT" -B "$build_dir" -G Ninja "$@" || return 1
  fi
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
  local -a as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" dpkg --add-architecture i386 || return 1
  unset QUENZART_APT_UPDATED
}

quenzart_install_windows_packages() {
  quenzart_enable_i386 && quenzart_install_packages "${QUENZART_WINDOWS_PACKAGES[@]}"
}

quenzart_windows_toolchain() {
  case $1 in
    win32) echo "$QUENZART_ROOT/cmake/toolchains/mingw-i686.cmake" ;;
    win64) echo "$QUENZART_ROOT/cmake/toolchains/mingw-x86_64.cmake" ;;
  esac
}

# GoogleTest from Debian's sources, built once per target into a prefix that
# the target's build finds through CMAKE_PREFIX_PATH. Its port hook is ours
# (tests/win32/gtest_custom_port.h): the win32-thread compilers have no
# std::mutex, which GoogleTest would otherwise need.
quenzart_build_windows_gtest() {
  local target=$1 prefix=$QUENZART_WINDOWS_BUILD/gtest-$1
  local source=$QUENZART_WINDOWS_BUILD/googletest-src build=$QUENZART_WINDOWS_BUILD/gtest-build-$1
  local stamp=$prefix/.built-win32-threads
  [ -f "$stamp" ] && cmp -s "$stamp" "$QUENZART_ROOT/tests/win32/gtest_custom_port.h" && return 0
  rm -rf "$prefix" "$build" "$source"
  mkdir -p "$QUENZART_WINDOWS_BUILD" && cp -r /usr/src/googletest "$source" || return 1
  cp "$QUENZART_ROOT/tests/win32/gtest_custom_port.h" \
    "$source/googletest/include/gtest/internal/custom/gtest-port.h" || return 1
  cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$(quenzart_windows_toolchain "$target")" \
    -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null || return 1
  cmake --build "$build" --target install >/dev/null || return 1
  cp "$QUENZART_ROOT/tests/win32/gtest_custom_port.h" "$stamp"
}

# Configures (once) and builds one Windows target: win32 or win64.
quenzart_build_windows() {
  local target=$1 dir=$QUENZART_WINDOWS_BUILD/$1
  shift
  quenzart_build_windows_gtest "$target" || return 1
  # A build configured with the posix-thread compilers of old is made anew.
  if [ -f "$dir/CMakeCache.txt" ] && grep -q -- '-posix$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QUENZART_ROOT" -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$(quenzart_windows_toolchain "$target")" \
      -DCMAKE_PREFIX_PATH="$QUENZART_WINDOWS_BUILD/gtest-$target" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" || return 1
  fi
  cmake --build "$dir" || return 1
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
  mkdir -p "$QUENZART_LOCALES"
  localedef -i zh_CN -f UTF-8 "$QUENZART_LOCALES/zh_CN.UTF-8" 2>/dev/null ||
    [ -d "$QUENZART_LOCALES/zh_CN.UTF-8" ]
}

quenzart_wine_env() {
  export WINEPREFIX=$QUENZART_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export LOCPATH=$QUENZART_LOCALES
  unset LC_CTYPE
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 2>/dev/null
}

# Starts the prefix's server with nothing inherited (ctest under Wine crawls
# when Wine's helpers hold its output pipe), creating the prefix the first time.
quenzart_wine_start() {
  if ! quenzart_make_locale; then
    echo "Cannot make the zh_CN.UTF-8 locale in $QUENZART_LOCALES (localedef):" \
      "Wine would use code page 1252, not 936" >&2
    return 1
  fi
  (
    quenzart_wine_env
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/.quenzart-ready" ]; then
      local fonts=$WINEPREFIX/drive_c/windows/Fonts
      mkdir -p "$fonts"
      cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f \
        </dev/null >/dev/null 2>&1
      # The prefix's desktop was started before the null driver was chosen
      # and cannot make windows: start it again with that driver.
      wineserver -k </dev/null >/dev/null 2>&1
      wineserver -w </dev/null >/dev/null 2>&1
      wineserver -p </dev/null >/dev/null 2>&1
      wine cmd /c exit </dev/null >/dev/null 2>&1
      touch "$WINEPREFIX/.quenzart-ready"
    fi
    # The copies of the 32-bit test programs, and the program file they
    # start, to which Wine reports Windows XP.
    if [ ! -f "$WINEPREFIX/.quenzart-winxp" ]; then
      local program
      for program in win32_window_tests-winxp.exe win32_program_file_tests-winxp.exe \
        quenzartsrv-gui-winxp.exe; do
        wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$program" /v Version /d winxp /f \
          </dev/null >/dev/null 2>&1 || return 1
      done
      touch "$WINEPREFIX/.quenzart-winxp"
    fi
  )
}

quenzart_wine_stop() {
  (quenzart_wine_env && wineserver -k 2>/dev/null) || true
}

# Runs the ctest suite of one Windows target under Wine; the prefix's server
# is ended however the run ends. A test that skips fails the run unless
# tests/win32/expected-skips.txt says why it may.
quenzart_test_windows() {
  local target=$1 status=0 log
  quenzart_wine_start || return 1
  log=$(mktemp)
  (
    set -o pipefail
    quenzart_wine_env
    cd "$QUENZART_WINDOWS_BUILD/$target"
    echo "Windows tests ($target) under Wine:"
    ctest --output-on-failure -j "$(nproc)" | tee "$log"
  ) || status=$?
  quenzart_wine_stop
  if [ $status -eq 0 ]; then
    quenzart_check_skips "$log" "$QUENZART_ROOT/tests/win32/expected-skips.txt" || status=$?
  fi
  rm -f "$log"
  return $status
}

# Fails, naming them, when tests skipped that the list does not expect to.
quenzart_check_skips() {
  local log=$1 expected=$2 name unexpected=()
  while read -r name; do
    grep -qxF "$name" <(grep -v '^#' "$expected") || unexpected+=("$name")
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
  [ ${#unexpected[@]} -eq 0 ] && return 0
  echo "These tests skipped, which $expected does not expect:" >&2
  printf '  %s\n' "${unexpected[@]}" >&2
  return 1
}
