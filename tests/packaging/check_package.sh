#!/bin/sh
# Builds the Debian package and shows that Debian's own checks (lintian)
# accept it; that it carries the project's version in its control file, its
# AppStream release, its changelog and its manual pages, and the project's
# licence in its copyright file; and that upgrading it under a running
# panel, removing it and purging it leave the operator's server folder and
# files alone, and that the running panel keeps running through the upgrade.
#
# Nothing here touches the machine's own package database: the package goes
# with dpkg --root into a scratch root folder of its own, with its own admin
# folder and log. The panel there is started through the installed launcher,
# with HOME in that root, on Qt's offscreen platform, and ended by its id.
#
# Usage: check_package.sh CPACK BUILD_DIR VERSION LICENSE
set -eu

cpack_command=$1
build_dir=$2
project_version=$3
license=$4

for tool in dpkg dpkg-deb dpkg-query dpkg-shlibdeps lintian xmllint; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "FAIL: $tool is missing; install the packages scripts/setup.sh lists (dpkg, dpkg-dev, lintian, libxml2-utils)" >&2
    exit 1
  }
done

scratch=$(mktemp -d)
panel_pid=
cleanup() {
  if [ -n "$panel_pid" ]; then
    kill "$panel_pid" 2>/dev/null || true
    wait "$panel_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The package, built into the scratch folder so that build/packages is left
# to scripts/package.
(cd "$build_dir" && umask 022 && "$cpack_command" -G DEB -B "$scratch/packages") >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
}
set -- "$scratch"/packages/quenzartsrv-gui_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  fail "cpack made no single quenzartsrv-gui_*.deb: $*"
fi
package=$1
version=$(dpkg-deb -f "$package" Version)

# Debian's own checks: no error and no warning. An override would need a
# comment saying why; there is none.
lintian --allow-root --fail-on error,warning "$package" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log" >&2
  fail "lintian rejects the package (above)"
}
if grep -E '^[EW]: ' "$scratch/lintian.log" >&2; then
  fail "lintian reports the errors or warnings above"
fi

# One version everywhere: the control file, the AppStream release, the
# changelog and the manual pages carry project()'s.
[ "$version" = "$project_version" ] || fail "the package's version is $version, not $project_version"
dpkg-deb -x "$package" "$scratch/content"
doc=$scratch/content/usr/share/doc/quenzartsrv-gui
release=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' \
  "$scratch/content/usr/share/metainfo/org.example.QuenzartServerGUI.metainfo.xml")
[ "$release" = "$project_version" ] || fail "the metainfo's newest release is \"$release\", not $project_version"
changelog=$(gzip -dc "$doc/changelog.gz" | head -1)
[ "$changelog" = "quenzartsrv-gui ($project_version) unstable; urgency=medium" ] ||
  fail "the changelog's newest entry is \"$changelog\", not $project_version's"
for page in man1/quenzartsrv-gui.1.gz man1/quenzartsrv-gui-launcher.1.gz \
  zh_CN/man1/quenzartsrv-gui.1.gz zh_CN/man1/quenzartsrv-gui-launcher.1.gz; do
  file=$scratch/content/usr/share/man/$page
  [ -f "$file" ] || fail "the package has no manual page $page"
  gzip -dc "$file" | head -1 | grep -qF "\"QuenzartServer GUI $project_version\"" ||
    fail "the manual page $page does not name version $project_version: $(gzip -dc "$file" | head -1)"
done

# The licence: Debian's machine-readable copyright file, whose stand-alone
# Expat paragraph is LICENSE word for word.
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
sed -n '/^License: Expat$/h; /^License: Expat$/!H; ${x; p}' "$doc/copyright" | tail -n +2 |
  sed 's/^ //; s/^\.$//' >"$scratch/license.in-package"
diff -u "$license" "$scratch/license.in-package" >&2 ||
  fail "the copyright file's licence differs from LICENSE (above: - LICENSE, + the package's)"

# Depends brings the Song face the windows are drawn in, beside the libraries
# dpkg-shlibdeps found: the one must not take the place of the other.
depends=$(dpkg-deb -f "$package" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for needed in fonts-arphic-uming libqt6widgets6; do
  echo "$depends" | grep -qx "$needed" || fail "the package does not depend on $needed:
$(dpkg-deb -f "$package" Depends)"
done

# What the package is: files under /usr only, so nothing in a home folder or
# a server folder belongs to it and dpkg never removes anything there; no
# conffiles; no maintainer scripts, so nothing runs at install, upgrade or
# removal that could touch the operator's files.
dpkg-deb --fsys-tarfile "$package" | tar -t | sed 's|^\./||; /^$/d' >"$scratch/data.list"
outside=$(grep -v '^usr/' "$scratch/data.list" || true)
[ -z "$outside" ] || fail "the package holds paths outside /usr:
$outside"
dpkg-deb --ctrl-tarfile "$package" | tar -t | sed 's|^\./||; /^$/d' | LC_ALL=C sort >"$scratch/control.list"
[ "$(cat "$scratch/control.list")" = "control
md5sums" ] || fail "the package's control part is not just control and md5sums (a maintainer
script or conffiles was added: make sure it leaves home and server folders alone, then allow it here):
$(cat "$scratch/control.list")"

# A later version of the same package, for the upgrade.
dpkg-deb -R "$package" "$scratch/next"
sed -i "s/^Version: .*/Version: $version+next/" "$scratch/next/DEBIAN/control"
dpkg-deb --root-owner-group -b "$scratch/next" "$scratch/next.deb" >/dev/null

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
not_root=
[ "$(id -u)" -eq 0 ] || not_root=--force-not-root
dpkg_in_root() {
  # The scratch root has none of the package's dependencies: they are the
  # machine's, which the panel runs with.
  # shellcheck disable=SC2086
  PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" --log="$scratch/dpkg.log" \
    --force-depends $not_root "$@" >>"$scratch/dpkg.out" 2>&1 || {
    cat "$scratch/dpkg.out" >&2
    fail "dpkg $* failed"
  }
}
# The package's status and version as dpkg records them in the scratch root;
# "not known" when dpkg has no record of it at all. A query that fails
# otherwise (no database there, no dpkg-query) says so, so that no check
# takes a failed query for the package's absence.
installed_version() {
  local output status=0
  if [ ! -f "$root/var/lib/dpkg/status" ]; then
    echo "the query failed: no dpkg database in $root/var/lib/dpkg"
    return
  fi
  output=$(LC_ALL=C dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status} ${Version}' \
    quenzartsrv-gui 2>&1) || status=$?
  if [ $status -eq 0 ]; then
    printf '%s\n' "$output"
  elif [ $status -eq 1 ] && printf '%s' "$output" | grep -q "no packages found matching"; then
    echo "not known"
  else
    echo "the query failed (status $status): $output"
  fi
}

home=$root/home/operator
folder=$home/QuenzartServer
program=$root/usr/bin/quenzartsrv-gui

# The operator's server folder as a server leaves it: both settings files in
# code page 936 with Windows line ends, the server program, its pid file and
# a folder of its own; and a file of the operator's beside it in the home.
mkdir -p "$folder/logs"
printf '[Settings]\r\nServerName=\316\322\265\304\267\376\316\361\306\367\r\n' >"$folder/quenzartsrv.ini"
printf 'NAME=\316\322\265\304\267\376\316\361\306\367\r\nPORT=8080\r\n' >"$folder/quenzartsrv.conf"
printf 'MZ not really a server\n' >"$folder/quenzartsrv.exe"
printf '4242\n' >"$folder/quenzartsrv.pid"
printf 'started\n' >"$folder/logs/server.log"
printf 'notes\n' >"$home/notes.txt"

# Every name under the home folder with its kind, mode and link target, and
# each file's checksum; the panel's and Qt's own dot folders are left out.
snapshot() {
  (cd "$home" && {
    find . -path './.*' -prune -o ! -type f -printf '%p %y %m %l\n'
    find . -path './.*' -prune -o -type f -printf '%p %m ' -exec md5sum {} \;
  } | LC_ALL=C sort)
}
snapshot >"$scratch/home.before"
check_home() {
  snapshot >"$scratch/home.after"
  diff -u "$scratch/home.before" "$scratch/home.after" >&2 ||
    fail "$1 changed the operator's files (above: - before, + after)"
}

process_state() {
  sed 's/.*) //' "/proc/$panel_pid/stat" 2>/dev/null | cut -d' ' -f1
}
check_panel_runs() {
  state=$(process_state)
  case $state in
    '' | Z | X)
      cat "$scratch/panel.log" >&2
      fail "the panel ended $1 (its output is above)"
      ;;
  esac
}

dpkg_in_root -i "$package"
[ "$(installed_version)" = "install ok installed $version" ] ||
  fail "the package is not installed in the scratch root: $(installed_version)"
# The locale a Windows server under Wine takes its code page from: within
# /usr, a relative link to the C library's own character types.
types=$root/usr/lib/quenzartsrv-gui/locale/zh_CN.UTF-8/LC_CTYPE
[ "$(readlink "$types")" = "../../../locale/C.utf8/LC_CTYPE" ] ||
  fail "usr/lib/quenzartsrv-gui/locale/zh_CN.UTF-8/LC_CTYPE is not the link to C.utf8's: $(readlink "$types")"

# The panel as the menu starts it, running the installed program file.
mkdir -p "$scratch/xdg"
(
  cd "$scratch"
  HOME=$home XDG_CONFIG_HOME=$scratch/xdg/config XDG_CACHE_HOME=$scratch/xdg/cache \
    XDG_DATA_HOME=$scratch/xdg/data XDG_STATE_HOME=$scratch/xdg/state \
    QT_QPA_PLATFORM=offscreen \
    exec "$root/usr/bin/quenzartsrv-gui-launcher"
) >"$scratch/panel.log" 2>&1 &
panel_pid=$!
# The launcher execs the panel, so the same process id runs the program file.
deadline=600
while [ "$(readlink "/proc/$panel_pid/exe" 2>/dev/null || true)" != "$program" ]; do
  check_panel_runs "before it ran the installed program"
  deadline=$((deadline - 1))
  [ "$deadline" -gt 0 ] || fail "the panel did not start within a minute: $(cat "$scratch/panel.log")"
  sleep 0.1
done
[ "$(readlink "/proc/$panel_pid/cwd")" = "$folder" ] ||
  fail "the panel runs in $(readlink "/proc/$panel_pid/cwd"), not in $folder"
running_inode=$(stat -L -c %i "/proc/$panel_pid/exe")

# Upgrade under the running panel: dpkg unpacks the new program file beside
# the old one and renames it over it. The panel keeps running the old file,
# now unlinked, and the next start runs the new one.
dpkg_in_root -i "$scratch/next.deb"
[ "$(installed_version)" = "install ok installed $version+next" ] ||
  fail "the upgrade did not install $version+next: $(installed_version)"
check_panel_runs "during the upgrade"
case $(readlink "/proc/$panel_pid/exe") in
  *" (deleted)") ;;
  *) fail "the running program file was not replaced: $(readlink "/proc/$panel_pid/exe")" ;;
esac
[ "$(stat -L -c %i "/proc/$panel_pid/exe")" = "$running_inode" ] ||
  fail "the running panel's program file changed under it"
[ "$(stat -c %i "$program")" != "$running_inode" ] ||
  fail "the upgrade wrote the new program into the running program file"
check_home "the upgrade"

dpkg_in_root -r quenzartsrv-gui
if [ -e "$program" ] || [ -e "$root/usr/bin/quenzartsrv-gui-launcher" ]; then
  fail "removing the package left its programs"
fi
check_panel_runs "during the removal"
check_home "the removal"

dpkg_in_root -P quenzartsrv-gui
case $(installed_version) in
  "not known" | "unknown ok not-installed"*) ;;
  *) fail "the package is still known after the purge: $(installed_version)" ;;
esac
check_home "the purge"

kill "$panel_pid"
wait "$panel_pid" || true
panel_pid=
echo "PASS: upgrade under a running panel, removal and purge leave the server folder alone"
