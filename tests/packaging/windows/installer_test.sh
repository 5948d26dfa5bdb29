#!/usr/bin/env bash
# The Windows installer under Wine, silently, for the current user and for
# all users: the files (the window program with WebView2's loader beside it,
# the console), the Start-menu entries and the entry under Apps are there,
# the installed programs answer, and the uninstaller leaves none of it. Wine's exit codes say nothing of an installer's success, so only the
# results are checked.
# Usage: installer_test.sh WINE SETUP.EXE (with WINEPREFIX and DISPLAY set)
set -euo pipefail
wine=$1
setup=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Strikeloom'
fail() {
  echo "installer test: $*" >&2
  exit 1
}
# A Windows folder of the prefix as a Unix path.
unix_path() {
  "$wine" winepath -u "$1" >"$work/path" 2>/dev/null
  cat "$work/path"
}
win_var() {
  "$wine" cmd /c echo "%$1%" >"$work/var" 2>/dev/null
  tr -d '\r' <"$work/var"
}
folder_of() { unix_path "$(win_var "$1")"; }
reg_value() {
  "$wine" reg query "$1" /v "$2" >"$work/reg" 2>/dev/null || true
  tr -d '\r' <"$work/reg" | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }

check_mode() {
  local mode=$1 root=$2 menu_var=$3 default_dir=$4
  local mkey=${key/HKEY_CURRENT_USER/$root}
  "$wine" "$setup" /S "$mode" >/dev/null 2>&1 || true
  local location
  location=$(reg_value "$mkey" InstallLocation)
  [[ -n $location ]] || fail "$mode: no entry under $mkey"
  [[ $location == "$default_dir" ]] || fail "$mode: installed in $location, not $default_dir"
  [[ $(reg_value "$mkey" DisplayVersion) == "$STRIKELOOM_VERSION" ]] || fail "$mode: DisplayVersion is not $STRIKELOOM_VERSION"
  local dir menu
  dir=$(unix_path "$location")
  menu="$(folder_of "$menu_var")/Microsoft/Windows/Start Menu/Programs/Strikeloom"
  for f in strikeloom.exe WebView2Loader.dll strikeloom-console.exe LICENSE.txt uninstall.exe; do
    [[ -f $dir/$f ]] || fail "$mode: $f is not in $dir"
  done
  [[ -f "$menu/Strikeloom Console.lnk" ]] || fail "$mode: no Start-menu entry for the console in $menu"
  [[ -f "$menu/Strikeloom.lnk" ]] || fail "$mode: no Start-menu entry for the window in $menu"
  # WebView2's own loader, as its package ships it.
  cmp -s "$dir/WebView2Loader.dll" "$STRIKELOOM_WEBVIEW2_LOADER" || fail "$mode: WebView2Loader.dll is not the package's"
  local version
  "$wine" "$dir/strikeloom.exe" --version >"$work/version" 2>/dev/null
  version=$(tr -d '\r' <"$work/version")
  [[ $version == "strikeloom $STRIKELOOM_VERSION" ]] || fail "$mode: the installed window program said: $version"

  # Through a file: a Wine service the console starts keeps its output open.
  local answer
  printf '%s\n' '{"cmd":"get_status"}' | "$wine" "$dir/strikeloom-console.exe" --backend null >"$work/answer" 2>/dev/null
  answer=$(tr -d '\r' <"$work/answer")
  [[ $answer == '{"running":false,'*'"message":"Ready"}' ]] || fail "$mode: the installed console answered: $answer"

  # The uninstaller copies itself away and runs from there: wait for its end.
  "$wine" "$dir/uninstall.exe" /S >/dev/null 2>&1 || true
  for _ in $(seq 600); do
    [[ ! -e $dir ]] && ! has_key "$mkey" && [[ ! -e $menu ]] && break
    sleep 0.1
  done
  [[ ! -e $dir ]] || fail "$mode: $dir is still there: $(ls -A "$dir")"
  [[ ! -e $menu ]] || fail "$mode: $menu is still there"
  ! has_key "$mkey" || fail "$mode: $mkey is still there"
  echo "installer test: $mode: installed, ran and uninstalled without a trace"
}

check_mode /CurrentUser HKEY_CURRENT_USER APPDATA "$(win_var LOCALAPPDATA)\\Programs\\Strikeloom"
check_mode /AllUsers HKEY_LOCAL_MACHINE ProgramData "$(win_var ProgramFiles)\\Strikeloom"
