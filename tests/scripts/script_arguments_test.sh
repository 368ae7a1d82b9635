#!/bin/sh
# Each script answers --help with its usage on standard output and exit 0,
# and refuses an argument it does not take with its usage on standard error
# and exit 2, before it installs, configures or builds anything: the commands
# that would do so are recording stand-ins here, and the build folders point
# into a scratch folder that must stay empty.
# Usage: script_arguments_test.sh SOURCE_TREE
set -eu

root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/builds"
for command in apt-get sudo dpkg dpkg-query cmake ctest ninja localedef wine wineserver \
  Xvfb xvfb-run xdotool unshare curl; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$command" "$scratch" \
    >"$scratch/bin/$command"
  chmod +x "$scratch/bin/$command"
done

failures=0
fail() {
  echo "FAIL [scripts/$script $arguments]: $*" >&2
  failures=$((failures + 1))
}

# One case a line: the script, the exit status it must end with, its arguments.
while read -r script expected arguments; do
  status=0
  # shellcheck disable=SC2086  # the arguments are split as the table writes them
  (
    cd "$scratch"
    PATH="$scratch/bin:$PATH" QUENZART_BUILD="$scratch/builds/build" \
      QUENZART_WINDOWS_BUILD="$scratch/builds/build-windows" \
      QUENZART_BENCH_BUILD="$scratch/builds/build-bench" \
      "$root/scripts/$script" $arguments
  ) >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?

  [ "$status" -eq "$expected" ] || fail "exit status $status, not $expected"
  if [ "$expected" -eq 0 ]; then
    head -n 1 "$scratch/out" | grep -q "^usage: scripts/$script" || fail "no usage on standard output"
    [ ! -s "$scratch/err" ] || fail "standard error: $(cat "$scratch/err")"
  else
    grep -q "^usage: scripts/$script" "$scratch/err" || fail "no usage on standard error"
    [ ! -s "$scratch/out" ] || fail "standard output: $(cat "$scratch/out")"
  fi
  if [ -f "$scratch/called" ]; then
    fail "it went on to install or build, first: $(head -n 1 "$scratch/called")"
    rm -f "$scratch/called"
  fi
  if [ -n "$(ls -A "$scratch/builds")" ]; then
    fail "it made $(ls -A "$scratch/builds")"
    rm -rf "${scratch:?}/builds/"*
  fi
done <<'CASES'
test 0 --help
test 2 --no-such-option
test 2 extra
run 0 --help
run 2 --no-such-option
run 2 one-folder another-folder
fuzz 0 --help
fuzz 2 --no-such-option
fuzz 2 5 5
bench 0 --help
bench 2 --no-such-option
soak 0 --help
soak 2 --no-such-option
soak 2 --cycles=0
package 0 --help
package 2 --no-such-option
test-installer 0 --help
test-installer 2 --no-such-option
test-release 0 --help
test-release 2 extra
reproduce 0 --help
reproduce 2 --no-such-option
reproduce 2 --quick --quick
CASES

# Every program in scripts/ is in the table above; setup.sh and release.sh,
# which the others source, are no programs (they have no run bit).
arguments=
for program in "$root"/scripts/*; do
  [ -x "$program" ] || continue
  script=${program##*/}
  grep -q "^$script 0 --help\$" "$0" || fail "it is not in this test's table"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "PASS: every script answers --help and refuses an unknown argument, building nothing"
