# The release: portable archives and the installer, made of the program
# files as each Windows build ships them (stripped there, in
# packaging/windows), signed when a certificate is given, and the checksums
# of every release file. Every time written into a release file is
# SOURCE_DATE_EPOCH, the last commit's time, and every archive member has a
# fixed order and mode, so that two builds of one commit give the same bytes.
# Sourced after scripts/setup.sh, not run.
# shellcheck shell=bash disable=SC2034

QUENZART_RELEASE_PACKAGES=(nsis zip osslsigncode gnupg openssl)

# SOURCE_DATE_EPOCH, as the reproducible-builds convention defines it: the
# caller's, or else the time of the commit being built.
quenzart_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$QUENZART_ROOT" log -1 --format=%ct 2>/dev/null) || {
      echo "Cannot read the last commit's time in $QUENZART_ROOT (is it a git clone?):" \
        "set SOURCE_DATE_EPOCH to the release's time in seconds since 1970, then run this again." >&2
      return 1
    }
  fi
  export SOURCE_DATE_EPOCH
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

# A text as Notepad shows it on every Windows version: UTF-8 with a byte
# order mark and CR LF line ends. The README's @VERSION@ becomes VERSION.
quenzart_windows_text() {
  local version=$1 output=$2
  shift 2
  {
    printf '\xEF\xBB\xBF'
    sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$@"
  } >"$output"
}

# LICENSE.txt of the Windows packages: the project's licence, then the
# notices of the third-party parts that the programs and the installer hold.
quenzart_windows_license() {
  quenzart_windows_text "$1" "$2" "$QUENZART_ROOT/LICENSE" \
    <(printf '\n\n') "$QUENZART_ROOT/packaging/windows/third-party-notices.txt"
}

# Signing happens when both QUENZART_SIGN_PKCS12 and
# QUENZART_SIGN_PASSWORD_FILE are set; one without the other is a mistake.
quenzart_signing_requested() {
  [ -n "${QUENZART_SIGN_PKCS12:-}" ] || [ -n "${QUENZART_SIGN_PASSWORD_FILE:-}" ]
}

quenzart_check_signing() {
  quenzart_signing_requested || return 0
  local name
  for name in QUENZART_SIGN_PKCS12 QUENZART_SIGN_PASSWORD_FILE; do
    if [ -z "${!name:-}" ]; then
      echo "Signing needs both QUENZART_SIGN_PKCS12 (the PKCS#12 file of the code-signing" \
        "certificate) and QUENZART_SIGN_PASSWORD_FILE (a file holding its password);" \
        "$name is not set. Set it, or unset both for an unsigned release." >&2
      return 1
    fi
    if [ ! -r "${!name}" ]; then
      echo "Cannot read $name=${!name}: give a readable file, or unset both" \
        "QUENZART_SIGN_PKCS12 and QUENZART_SIGN_PASSWORD_FILE for an unsigned release." >&2
      return 1
    fi
  done
  command -v osslsigncode >/dev/null 2>&1 || {
    echo "Signing needs osslsigncode: install the Debian package osslsigncode." >&2
    return 1
  }
}

# Signs a PE file in place with Authenticode (SHA-256), and time-stamps the
# signature when QUENZART_SIGN_TIMESTAMP_URL names a server. The signed file
# is written beside it and moved over it only once complete, so a failure
# leaves the file as it was and no half-signed file behind.
quenzart_sign() {
  local file=$1 signed=$1.signing log=$1.signing.log timestamp=()
  # The older, Authenticode kind of time stamp (-t), which Windows has read
  # since before XP; RFC 3161 stamps (-ts) came later.
  [ -n "${QUENZART_SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-t "$QUENZART_SIGN_TIMESTAMP_URL")
  rm -f "$signed"
  if ! osslsigncode sign -pkcs12 "$QUENZART_SIGN_PKCS12" -readpass "$QUENZART_SIGN_PASSWORD_FILE" \
    -h sha256 -n "QuenzartServer GUI" -i https://quenzart.example.org/ "${timestamp[@]}" \
    -in "$file" -out "$signed" >"$log" 2>&1; then
    echo "Signing $(basename "$file") failed; osslsigncode said:" >&2
    sed 's/^/  /' "$log" >&2
    echo "Check that QUENZART_SIGN_PASSWORD_FILE holds the password of QUENZART_SIGN_PKCS12" \
      "(its first line, without other text), that the file holds a code-signing key and" \
      "certificate, and that QUENZART_SIGN_TIMESTAMP_URL (if set) answers." >&2
    rm -f "$signed" "$log"
    return 1
  fi
  rm -f "$log"
  mv "$signed" "$file"
}

# Gives every file and folder under the given paths the release's time and
# fixed modes (folders 755, files 644), whatever the umask and the checkout.
quenzart_normalise_files() {
  find "$@" -type d -exec chmod 755 {} + || return 1
  find "$@" -type f -exec chmod 644 {} + || return 1
  find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The Windows programs of both targets, as they ship, copied into STAGE
# (STAGE/win32/quenzartsrv-gui.exe, STAGE/win32/quenzartsrv.exe, the same
# for win64), with the texts that go beside them, and signed when signing is
# configured.
quenzart_stage_windows_release() {
  local stage=$1 target version file
  version=$(quenzart_release_file win32 version) || return 1
  rm -rf "$stage" && mkdir -p "$stage" || return 1
  for target in "${QUENZART_WINDOWS_TARGETS[@]}"; do
    mkdir -p "$stage/$target" || return 1
    cp "$(quenzart_release_file "$target" program)" "$stage/$target/quenzartsrv-gui.exe" || return 1
    cp "$(quenzart_release_file "$target" stand_in_server)" "$stage/$target/quenzartsrv.exe" || return 1
    if quenzart_signing_requested; then
      for file in "$stage/$target"/*.exe; do
        quenzart_sign "$file" || return 1
      done
    fi
  done
  quenzart_windows_text "$version" "$stage/README.txt" "$QUENZART_ROOT/packaging/windows/README.txt" || return 1
  quenzart_windows_license "$version" "$stage/LICENSE.txt"
}

# quenzartsrv-gui-VERSION-TARGET.zip in OUTDIR from the staged programs: the
# program, README.txt and LICENSE.txt at the top of one folder, the stand-in
# server in its own folder so that the panel never finds it beside itself.
# Members in name order, with the release's time (in UTC, as zip writes
# local times) and fixed modes, and no extra fields (zip -X).
quenzart_portable_archive() {
  local target=$1 stage=$2 outdir=$3 version name folder
  version=$(quenzart_release_file "$target" version) || return 1
  name=quenzartsrv-gui-$version-$target
  folder=$stage/portable-$target
  rm -rf "$folder" && mkdir -p "$folder/$name/stand-in-server" "$outdir" || return 1
  cp "$stage/$target/quenzartsrv-gui.exe" "$stage/README.txt" "$stage/LICENSE.txt" "$folder/$name/" || return 1
  cp "$stage/$target/quenzartsrv.exe" "$folder/$name/stand-in-server/" || return 1
  quenzart_normalise_files "$folder" || return 1
  rm -f "$outdir/$name.zip"
  (cd "$folder" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$outdir/$name.zip")
}

# quenzartsrv-gui-VERSION-setup.exe in OUTDIR from the staged programs: it
# installs the 64-bit one on 64-bit Windows. When signing is configured, the
# uninstaller is signed before it goes into the installer, and the installer
# after it is made. UNINSTALLER_COPY, when given, receives the uninstaller as
# it went into the installer.
quenzart_installer() {
  local stage=$1 outdir=$2 uninstaller_copy=${3:-} version folder output sign=() copy=()
  version=$(quenzart_release_file win32 version) || return 1
  folder=$stage/installer
  output=$outdir/quenzartsrv-gui-$version-setup.exe
  rm -rf "$folder" && mkdir -p "$folder" "$outdir" || return 1
  cp "$stage/win32/quenzartsrv-gui.exe" "$folder/quenzartsrv-gui-win32.exe" || return 1
  cp "$stage/win64/quenzartsrv-gui.exe" "$folder/quenzartsrv-gui-win64.exe" || return 1
  cp "$stage/README.txt" "$stage/LICENSE.txt" "$folder/" || return 1
  # makensis records each file's time; the installed files get the release's.
  quenzart_normalise_files "$folder" || return 1
  if quenzart_signing_requested; then
    # makensis runs it with the uninstaller's path before it stores it.
    printf '#!/usr/bin/env bash\nset -euo pipefail\nsource %q\nsource %q\nquenzart_sign "$1"\n' \
      "$QUENZART_ROOT/scripts/setup.sh" "$QUENZART_ROOT/scripts/release.sh" >"$folder/sign-uninstaller" &&
      chmod 755 "$folder/sign-uninstaller" || return 1
    sign=(-DSIGN_UNINSTALLER="$folder/sign-uninstaller")
  fi
  [ -n "$uninstaller_copy" ] && copy=(-DUNINSTALLER_COPY="$uninstaller_copy")
  rm -f "$output"
  makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" \
    -DPROGRAM32="$folder/quenzartsrv-gui-win32.exe" \
    -DPROGRAM64="$folder/quenzartsrv-gui-win64.exe" \
    -DREADME="$folder/README.txt" \
    -DLICENSE="$folder/LICENSE.txt" \
    -DICON="$QUENZART_ROOT/icons/quenzartsrv-gui.ico" \
    -DOUTFILE="$output" "${sign[@]}" "${copy[@]}" \
    "$QUENZART_ROOT/packaging/windows/quenzartsrv-gui.nsi" || {
    rm -f "$output"
    echo "makensis failed to make $(basename "$output") (its message is above)." >&2
    return 1
  }
  if quenzart_signing_requested; then
    quenzart_sign "$output" || {
      rm -f "$output"
      return 1
    }
  fi
}

# SHA256SUMS in OUTDIR over the given release files (names relative to
# OUTDIR, in the order given), as sha256sum -c reads it; and, when
# QUENZART_GPG_KEY names a key of the signer's keyring, SHA256SUMS.asc, a
# detached armoured signature of it made with that key.
quenzart_checksums() {
  local outdir=$1
  shift
  rm -f "$outdir/SHA256SUMS" "$outdir/SHA256SUMS.asc"
  (cd "$outdir" && sha256sum -- "$@" >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS) || {
    rm -f "$outdir/SHA256SUMS.new"
    echo "Cannot write $outdir/SHA256SUMS." >&2
    return 1
  }
  [ -n "${QUENZART_GPG_KEY:-}" ] || return 0
  gpg --batch --yes --local-user "$QUENZART_GPG_KEY" --detach-sign --armor \
    --output "$outdir/SHA256SUMS.asc.new" "$outdir/SHA256SUMS" || {
    rm -f "$outdir/SHA256SUMS.asc.new"
    echo "gpg could not sign SHA256SUMS with the key \"$QUENZART_GPG_KEY\" (its message is above):" \
      "check that QUENZART_GPG_KEY names a secret key of this user's keyring (gpg --list-secret-keys)" \
      "and that gpg-agent can unlock it." >&2
    return 1
  }
  mv "$outdir/SHA256SUMS.asc.new" "$outdir/SHA256SUMS.asc"
}
