#!/bin/sh
# Runs a Windows program under Wine for CTest, its output going through a
# file. Helper processes that Wine starts for a test (the console host of a
# program started without a window) inherit the test's output and may outlive
# it; on a pipe they would keep CTest waiting for its end long after the test.
output=$(mktemp) || exit 1
wine "$@" >"$output" 2>&1
status=$?
cat "$output"
rm -f "$output"
exit $status
