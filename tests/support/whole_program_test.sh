#!/bin/sh
# Runs a GoogleTest program that ctest runs as one test, and ends with status
# 77, which ctest reports as a skip, when the program passed but a test in
# it skipped: a skip there is then one that scripts/test's skip gate
# (tests/expected-skips*.txt) sees, as it sees that of a test that ctest runs
# alone. Any other status is the program's own. The output goes through a
# file, not a pipe, which Wine's helper processes would hold open after the
# program has ended.
# Usage: whole_program_test.sh COMMAND [ARGUMENT...]
set -u

output=$(mktemp) || exit 1
trap 'rm -f "$output"' EXIT
status=0
"$@" >"$output" 2>&1 </dev/null || status=$?
cat "$output"
[ "$status" -eq 0 ] || exit "$status"
# GoogleTest marks each test that skipped, and lists them again at its end.
skipped=$(sed -n 's/^\[  SKIPPED \] \([^ ]*\) (.*$/\1/p' "$output" | tr -d '\r')
if [ -n "$skipped" ]; then
  echo "Tests in this program skipped:" $skipped
  exit 77
fi
