#!/bin/sh
# The menu entry's launcher: started with HOME at a scratch home folder, it
# makes ~/QuenzartServer when missing and starts the panel beside it there,
# with no arguments; where that name is taken, or the home folder is missing
# or not given, it shows why and starts nothing, making and changing nothing.
# The panel and the message box are recording stand-ins.
# Usage: launcher_test.sh LAUNCHER
# The cases' set-up snippets are single-quoted: run_case evaluates them.
# shellcheck disable=SC2016
set -eu

launcher=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}

# Every name under the scratch world with its kind, its mode, the target of
# each link and the checksum of each file: what the launcher made or changed
# (a chmod of the operator's files included).
snapshot() {
  (cd "$scratch/world" && {
    find . -printf '%p %y %m %l\n'
    find . -type f -exec md5sum {} +
  } | LC_ALL=C sort)
}

# run_case NAME OUTCOME [SETUP]: SETUP runs in the world with $home set (a
# name with a blank and Chinese characters, as a real one may have) and may
# set $launch_home; OUTCOME is "started" or "refused".
run_case() {
  case_name=$1 outcome=$2 setup=${3:-}
  rm -rf "${scratch:?}/world" "${scratch:?}/bin" "${scratch:?}/tools" "${scratch:?}/record"
  mkdir -p "$scratch/world" "$scratch/bin" "$scratch/tools" "$scratch/record"
  home="$scratch/world/home/操作 员"
  mkdir -p "$home"
  launch_home=$home

  cp "$launcher" "$scratch/bin/quenzartsrv-gui-launcher"
  cat >"$scratch/bin/quenzartsrv-gui" <<EOF
#!/bin/sh
{ pwd -P; echo "\$#"; } >"$scratch/record/panel"
EOF
  cat >"$scratch/tools/zenity" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$scratch/record/message"
EOF
  chmod +x "$scratch/bin/quenzartsrv-gui" "$scratch/tools/zenity"

  cd "$scratch/world"
  eval "$setup"
  cd "$scratch"
  before=$(snapshot)

  status=0
  if [ "$launch_home" = "<unset>" ]; then
    (cd "$scratch/world" && unset HOME && PATH="$scratch/tools:$PATH" \
      "$scratch/bin/quenzartsrv-gui-launcher") 2>"$scratch/record/stderr" || status=$?
  else
    (cd "$scratch/world" && HOME=$launch_home PATH="$scratch/tools:$PATH" \
      "$scratch/bin/quenzartsrv-gui-launcher") 2>"$scratch/record/stderr" || status=$?
  fi

  case $outcome in
    started)
      [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$scratch/record/stderr")"
      if [ ! -f "$scratch/record/panel" ]; then
        fail "the panel was not started"
      else
        expected_dir=$(cd "$home/QuenzartServer" && pwd -P) || expected_dir="(no folder)"
        [ "$(sed -n 1p "$scratch/record/panel")" = "$expected_dir" ] ||
          fail "the panel ran in $(sed -n 1p "$scratch/record/panel"), not in $expected_dir"
        [ "$(sed -n 2p "$scratch/record/panel")" = 0 ] || fail "the panel was given arguments"
      fi
      [ ! -e "$scratch/record/message" ] || fail "a message was shown: $(cat "$scratch/record/message")"
      # Nothing that was there changed; at most the folder is new.
      printf '%s\n' "$before" >"$scratch/record/before"
      snapshot >"$scratch/record/after"
      changed=$(LC_ALL=C comm -3 "$scratch/record/before" "$scratch/record/after" |
        grep -vx "	\./home/操作 员/QuenzartServer d [0-7]* " || true)
      [ -z "$changed" ] || fail "files changed beside the new folder (was, then indented is):
$changed"
      ;;
    refused)
      [ "$status" -ne 0 ] || fail "exit status 0"
      [ ! -e "$scratch/record/panel" ] || fail "the panel was started"
      if [ ! -f "$scratch/record/message" ]; then
        fail "no message was shown"
      elif ! grep -q '服务器文件夹\|面板程序' "$scratch/record/message"; then
        fail "the message does not say what failed: $(cat "$scratch/record/message")"
      fi
      grep -q . "$scratch/record/stderr" || fail "nothing on standard error"
      after=$(snapshot)
      [ "$before" = "$after" ] || fail "the files changed: was
$before
is
$after"
      ;;
  esac
}

run_case "no server folder yet" started
run_case "server folder with the operator's files" started \
  'mkdir "$home/QuenzartServer" && echo "[Settings]" >"$home/QuenzartServer/quenzartsrv.ini" &&
   printf "a\r\n" >"$home/QuenzartServer/quenzartsrv.conf"'
run_case "HOME given with a closing slash" started 'launch_home=$home/'
run_case "link to a folder elsewhere" started \
  'mkdir -p srv/quenzart && ln -s "$PWD/srv/quenzart" "$home/QuenzartServer"'
run_case "a file in the way" refused 'echo keep >"$home/QuenzartServer"'
run_case "a link to nowhere in the way" refused 'ln -s "$PWD/elsewhere" "$home/QuenzartServer"'
run_case "home folder missing" refused 'launch_home=$PWD/nobody'
run_case "home folder not absolute" refused 'launch_home=home'
run_case "HOME unset" refused 'launch_home="<unset>"'
run_case "panel program missing" refused 'rm "$scratch/bin/quenzartsrv-gui"'

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "PASS: the launcher starts the panel in ~/QuenzartServer and refuses what it must"
