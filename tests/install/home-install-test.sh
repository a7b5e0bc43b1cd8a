#!/usr/bin/env bash
# The installation without a package, as the README gives it: into
# PREFIX=$HOME/.local of a throw-away home. A menu file is then typed as one
# and opened with the editor (the desktop's tools on a bare root, without any
# desktop session), and scripts/uninstall takes it all away again, the types
# included: a .cbr file is then a comic book again.
#   home-install-test.sh BUILD-FOLDER SOURCE-TREE
set -uo pipefail
build=$1
source_tree=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in xdg-mime mimetype update-mime-database update-desktop-database; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps test)"; exit 1; }
done

prefix=$home/.local
# A session of that home: its own data folders only, no desktop.
in_home() { env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 "$@"; }

in_home cmake --install "$build" --prefix "$prefix" > "$home/install.log" 2>&1 || fail "install: $(cat "$home/install.log")"
[ -x "$prefix/bin/cbrtool" ] && [ -x "$prefix/bin/fryer-menu-editor" ] || fail "programs not installed"
[ -f "$prefix/share/mime/application/x-fryer-menu.xml" ] || fail "file type not compiled into $prefix/share/mime"
[ "$(sed -n 's|^application/x-fryer-menu=||p' "$prefix/share/applications/mimeinfo.cache" 2>/dev/null)" = "fryer-menu-editor.desktop;" ] \
  || fail "desktop entry not registered: $(cat "$prefix/share/applications/mimeinfo.cache" 2>/dev/null)"

mkdir -p "$home/menus"
in_home "$prefix/bin/cbrtool" default -o "$home/menus/Store.cbr" || fail "cbrtool default"
cp "$home/menus/Store.cbr" "$home/menus/store.dat"
type=$(in_home xdg-mime query filetype "$home/menus/Store.cbr")
[ "$type" = application/x-fryer-menu ] || fail "xdg-mime: Store.cbr is $type"
type=$(in_home xdg-mime query filetype "$home/menus/store.dat")
[ "$type" = application/x-fryer-menu ] || fail "xdg-mime: store.dat is $type"
program=$(in_home xdg-mime query default application/x-fryer-menu)
[ "$program" = fryer-menu-editor.desktop ] || fail "xdg-mime: the program for menu files is \"$program\""

in_home bash "$source_tree/scripts/uninstall" "$build" "$prefix" > "$home/uninstall.log" 2>&1 \
  || fail "uninstall: $(cat "$home/uninstall.log")"
left=$(cd "$home" && find .local 2>/dev/null)
[ -z "$left" ] || fail "left after uninstall: $left"
type=$(in_home xdg-mime query filetype "$home/menus/Store.cbr")
[ "$type" = application/vnd.comicbook-rar ] || fail "after uninstall: Store.cbr is $type"

# A home that had types of its own keeps them, compiled again without ours.
mkdir -p "$prefix/share/mime/packages"
cat > "$prefix/share/mime/packages/notes.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-kitchen-notes"><comment>Kitchen notes</comment><glob pattern="*.notes"/></mime-type>
</mime-info>
EOF
in_home cmake --install "$build" --prefix "$prefix" > "$home/install.log" 2>&1 || fail "install again: $(cat "$home/install.log")"
in_home bash "$source_tree/scripts/uninstall" "$build" "$prefix" > "$home/uninstall.log" 2>&1 || fail "uninstall again"
: > "$home/menus/a.notes"
[ "$(in_home xdg-mime query filetype "$home/menus/a.notes")" = text/x-kitchen-notes ] || fail "the home's own type was lost"
[ "$(in_home xdg-mime query filetype "$home/menus/Store.cbr")" = application/vnd.comicbook-rar ] || fail "menu type kept"
[ "$(cd "$prefix" && find . ! -type d | grep -v '^./share/mime/' | sort)" = "" ] || fail "files left beside the types"

[ "$failures" = 0 ] && echo "home installation: all cases passed"
exit $(( failures > 0 ))
