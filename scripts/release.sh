# The Windows release: portable archives and the installer, made of the
# program files as each Windows build ships them (stripped there, in
# packaging/windows). Sourced after scripts/setup.sh, not run.
# shellcheck shell=bash disable=SC2034

QUENZART_RELEASE_PACKAGES=(nsis zip)

# A value of the list of release files that a Windows build writes
# (packaging/windows/CMakeLists.txt); fails, saying so, when it is missing.
quenzart_release_file() {
  local target=$1 name=$2 list value
  list=${QUENZART_WINDOWS_BUILD}/$target/packaging/windows/release-files.txt
  value=$(sed -n "s/^$name=//p" "$list" 2>/dev/null)
  if [ -z "$value" ] || { [ "$name" != version ] && [ ! -f "$value" ]; }; then
    echo "The $target build has no $name (see $list): is its target built?" >&2
    return 1
  fi
  echo "$value"
}

# The README as Notepad shows it on every Windows version: UTF-8 with a byte
# order mark and CR LF line ends.
quenzart_windows_readme() {
  local version=$1 output=$2
  {
    printf '\xEF\xBB\xBF'
    sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$QUENZART_ROOT/packaging/windows/README.txt"
  } >"$output"
}

# quenzartsrv-gui-VERSION-TARGET.zip in OUTDIR: the program and the README at
# the top of one folder, the stand-in server in its own folder so that the
# panel never finds it beside itself.
quenzart_portable_archive() {
  local target=$1 outdir=$2 version program server name stage
  version=$(quenzart_release_file "$target" version) || return 1
  program=$(quenzart_release_file "$target" program) || return 1
  server=$(quenzart_release_file "$target" stand_in_server) || return 1
  name=quenzartsrv-gui-$version-$target
  stage=$QUENZART_WINDOWS_BUILD/$target/portable
  rm -rf "$stage" && mkdir -p "$stage/$name/stand-in-server" "$outdir" || return 1
  cp "$program" "$stage/$name/quenzartsrv-gui.exe" || return 1
  cp "$server" "$stage/$name/stand-in-server/quenzartsrv.exe" || return 1
  quenzart_windows_readme "$version" "$stage/$name/README.txt" || return 1
  rm -f "$outdir/$name.zip"
  (cd "$stage" && zip -q -X -r "$outdir/$name.zip" "$name")
}

# quenzartsrv-gui-VERSION-setup.exe in OUTDIR, holding both programs: it
# installs the 64-bit one on 64-bit Windows.
quenzart_installer() {
  local outdir=$1 version program32 program64 stage
  version=$(quenzart_release_file win32 version) || return 1
  program32=$(quenzart_release_file win32 program) || return 1
  program64=$(quenzart_release_file win64 program) || return 1
  stage=$QUENZART_WINDOWS_BUILD/installer
  rm -rf "$stage" && mkdir -p "$stage" "$outdir" || return 1
  cp "$program32" "$stage/quenzartsrv-gui-win32.exe" || return 1
  cp "$program64" "$stage/quenzartsrv-gui-win64.exe" || return 1
  quenzart_windows_readme "$version" "$stage/README.txt" || return 1
  makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" \
    -DPROGRAM32="$stage/quenzartsrv-gui-win32.exe" \
    -DPROGRAM64="$stage/quenzartsrv-gui-win64.exe" \
    -DREADME="$stage/README.txt" \
    -DICON="$QUENZART_ROOT/icons/quenzartsrv-gui.ico" \
    -DOUTFILE="$outdir/quenzartsrv-gui-$version-setup.exe" \
    "$QUENZART_ROOT/packaging/windows/quenzartsrv-gui.nsi"
}
