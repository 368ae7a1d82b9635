#!/bin/sh
# Runs the full-disk test program under Wine with its current folder on a
# tmpfs of a few megabytes, mounted in a private mount namespace that no other
# process sees. Wine's server opens and renames files for its programs, so it
# must run inside that namespace too: the prefix is an overlay of $WINEPREFIX
# (read-only below, its changes kept in memory), whose server is a new one of
# this run and is ended with it.
#
# Usage: full_disk_win32.sh TEST_PROGRAM WORK_FOLDER
# Exits 77 (skipped) where the mounts cannot be made.
set -u
program=$1
work=$2

if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/drive_c" ]; then
  echo "no Wine prefix to overlay: run under quenzart_wine_env after quenzart_wine_start" >&2
  exit 77
fi
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "a private mount namespace is not permitted here" >&2
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/scratch" "$work/prefix" "$work/full-disk" || exit 1

exec unshare -m --propagation private sh -c '
  program=$1 work=$2 lower=$WINEPREFIX
  mount -t tmpfs -o size=64m quenzart-scratch "$work/scratch" || exit 77
  mkdir -p "$work/scratch/upper" "$work/scratch/work"
  mount -t overlay quenzart-prefix -o "lowerdir=$lower,upperdir=$work/scratch/upper,workdir=$work/scratch/work" \
    "$work/prefix" || exit 77
  mount -t tmpfs -o size=4m,nr_inodes=64,mode=0755 quenzart-full-disk "$work/full-disk" || exit 77
  export WINEPREFIX=$work/prefix
  cd "$work/full-disk" || exit 1
  wine "$program" </dev/null
  status=$?
  wineserver -k
  wineserver -w
  exit $status
' full-disk "$program" "$work"
