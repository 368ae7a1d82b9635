# The Windows release: portable archives, the installer, and the installer's
# test under Wine. Sourced after scripts/setup.sh, not run.

QUENZART_RELEASE_PACKAGES=(nsis zip)

quenzart_mingw_triplet() {
  case $1 in
    win32) echo i686-w64-mingw32 ;;
    win64) echo x86_64-w64-mingw32 ;;
  esac
}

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

# A program file as shipped: stripped of its symbols.
quenzart_ship_program() {
  local target=$1 source=$2 output=$3
  "$(quenzart_mingw_triplet "$target")-strip" -o "$output" "$source"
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
  quenzart_ship_program "$target" "$program" "$stage/$name/quenzartsrv-gui.exe" || return 1
  quenzart_ship_program "$target" "$server" "$stage/$name/stand-in-server/quenzartsrv.exe" ||
    return 1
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
  quenzart_ship_program win32 "$program32" "$stage/quenzartsrv-gui-win32.exe" || return 1
  quenzart_ship_program win64 "$program64" "$stage/quenzartsrv-gui-win64.exe" || return 1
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

# The installer's test under Wine, in a new prefix of its own under
# build-windows/installer-test, once per install mode: a silent install puts
# the program, its README, the uninstaller, the Start-menu shortcut and the
# uninstall entry in place (per user: nothing under Program Files); the
# shortcut's program, started in the shortcut's working folder, shows its
# window "QuenzartServer GUI" and ends when it is closed; the silent
# uninstall removes all it installed and leaves the server folder with the
# server and both settings files as they were.
quenzart_test_installer() {
  local installer=$1 open_shortcut=$2 work=$QUENZART_WINDOWS_BUILD/installer-test status=0
  rm -rf "$work" && mkdir -p "$work" || return 1
  echo "Installer test under Wine ($(basename "$installer")):"
  (
    export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset LC_ALL LC_CTYPE
    export LANG=zh_CN.UTF-8
    fail() {
      echo "FAILED: $*" >&2
      exit 1
    }
    step() { echo "  $*"; }
    # A folder of the user's environment in Windows, as a POSIX path.
    windows_folder() {
      winepath -u "$(wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null
    }

    wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "cannot create the Wine prefix $WINEPREFIX"
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f \
      </dev/null >/dev/null 2>&1 || fail "cannot choose Wine's null graphics driver"
    local drive=$WINEPREFIX/drive_c
    local server=$drive/quenzart-server
    mkdir -p "$server" "$work/expected"
    printf 'Port=4000\r\n' >"$server/quenzartsrv.conf"
    printf '[Last]\r\nPort=4000\r\n' >"$server/quenzartsrv.ini"
    printf 'the server program\r\n' >"$server/quenzartsrv.exe"
    cp -p "$server"/* "$work/expected/"
    local entry='Software\Microsoft\Windows\CurrentVersion\Uninstall\QuenzartServerGUI'

    # Per user is the default: no option asks for it.
    local mode option programs shortcut key file
    for mode in per-user machine-wide; do
      if [ "$mode" = per-user ]; then
        option=
        programs=$(windows_folder LOCALAPPDATA)/"Programs/QuenzartServer GUI"
        shortcut=$(windows_folder APPDATA)/"Microsoft/Windows/Start Menu/Programs/QuenzartServer GUI.lnk"
        key="HKCU\\$entry"
      else
        option=/AllUsers
        programs="$drive/Program Files/QuenzartServer GUI"
        shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/QuenzartServer GUI.lnk"
        key="HKLM\\$entry"
      fi
      echo " $mode:"
      touch "$work/before-install"
      sleep 1
      wine "$installer" /S ${option:+"$option"} '/ServerDir=C:\quenzart-server' </dev/null \
        >"$work/install.log" 2>&1 || fail "the silent install ended with status $?"
      wineserver -w
      for file in quenzartsrv-gui.exe README.txt uninstall.exe; do
        [ -f "$programs/$file" ] || fail "the install put no $file in $programs"
      done
      [ -f "$shortcut" ] || fail "the install made no Start-menu shortcut $shortcut"
      wine reg query "$key" /v InstallLocation </dev/null >/dev/null 2>&1 ||
        fail "the install made no uninstall entry $key"
      step "silent install: program, README, uninstaller, shortcut and uninstall entry in place"
      if [ "$mode" = per-user ]; then
        local written
        written=$(find "$drive/Program Files" "$drive/Program Files (x86)" \
          -newer "$work/before-install" -print 2>/dev/null | head -3)
        [ -z "$written" ] || fail "the per-user install wrote under Program Files: $written"
        step "nothing under Program Files"
      fi

      local opened
      opened=$(wine "$open_shortcut" "$(winepath -w "$shortcut")" "QuenzartServer GUI" 30000 \
        </dev/null 2>"$work/open-shortcut.log" | tr -d '\r') ||
        fail "the shortcut's program did not show its window and end: $(cat "$work/open-shortcut.log")$opened"
      grep -qx 'folder=C:\\quenzart-server' <<<"$opened" ||
        fail "the shortcut does not start in the server folder: $opened"
      grep -q '^target=.*\\QuenzartServer GUI\\quenzartsrv-gui.exe$' <<<"$opened" ||
        fail "the shortcut does not start the installed program: $opened"
      step "the shortcut starts the program in C:\\quenzart-server; its window showed and closed"

      wine "$programs/uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 ||
        fail "the silent uninstall ended with status $?"
      # The uninstaller runs from a copy of itself: wait for every process to end.
      wineserver -w
      [ ! -e "$programs" ] || fail "the uninstall left $programs: $(ls "$programs")"
      [ ! -e "$shortcut" ] || fail "the uninstall left the shortcut"
      ! wine reg query "$key" </dev/null >/dev/null 2>&1 || fail "the uninstall left the entry $key"
      for file in quenzartsrv.conf quenzartsrv.ini quenzartsrv.exe; do
        cmp -s "$server/$file" "$work/expected/$file" || fail "the uninstall changed or removed $file"
      done
      step "silent uninstall: all removed; the server and both settings files still there"
    done
  ) || status=$?
  WINEPREFIX=$work/wineprefix wineserver -k 2>/dev/null || true
  [ $status -eq 0 ] && rm -rf "$work"
  return $status
}
