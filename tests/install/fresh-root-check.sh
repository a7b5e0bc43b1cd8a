#!/usr/bin/env bash
# The packages in a fresh Debian 12 root, as a new machine gets them: cbrtool
# alone with apt (no widgets, no face beyond the one fontconfig itself needs),
# then the editor, the type of a current-revision menu, an earlier-revision menu and a RAR
# comic book (xdg-mime on a bare root and in a desktop session, mimetype, GIO),
# the double-click path (gio open and xdg-open start the editor with the file,
# on a private X server) and a purge that leaves nothing behind.
#   tests/install/fresh-root-check.sh PACKAGE-FOLDER [EMPTY-FOLDER]
# (PACKAGE-FOLDER holds cbrtool_*.deb and fryer-menu-editor_*.deb, as
# build/package/deb after make package.)
# Needs root, the network to the distribution's mirror (MIRROR=, default
# http://deb.debian.org/debian), debootstrap, Xvfb and xdotool. Not part of the
# test run: it downloads a whole system. Processes are ended only by the ids it
# started or found in the root (a chroot shares the machine's process ids).
set -euo pipefail
packages=$(realpath "$1")
tool_deb=$(ls "$packages"/cbrtool_*.deb)
deb=$(ls "$packages"/fryer-menu-editor_*.deb)
root=${2:-$(mktemp -d /tmp/fresh-root.XXXXXX)}
mirror=${MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" = 0 ] || { echo "fresh-root-check: run as root" >&2; exit 2; }
for tool in debootstrap Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "fresh-root-check: $tool is missing" >&2; exit 2; }
done
mkdir -p "$root"
[ -z "$(ls -A "$root")" ] || { echo "fresh-root-check: $root is not empty" >&2; exit 2; }
root=$(realpath "$root")
log=$root.log
passed=0 failed=0
check() { # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1: $3"; passed=$((passed + 1))
  else echo "FAIL: $1: $3, expected $2"; failed=$((failed + 1)); fi
}

xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  mountpoint -q "$root/tmp/.X11-unix" && umount "$root/tmp/.X11-unix"
  mountpoint -q "$root/proc" && umount "$root/proc"
  return 0
}
trap cleanup EXIT
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }

echo "fresh-root-check: debootstrap into $root (log in $log)"
debootstrap --variant=minbase bookworm "$root" "$mirror" > "$log" 2>&1
mount -t proc proc "$root/proc"
cp "$tool_deb" "$deb" "$root/root/"
# cbrtool alone, as apt installs it by default (recommendations included), on a
# machine without a desktop.
in_root DEBIAN_FRONTEND=noninteractive sh -c "apt-get update -qq && apt-get install -y -qq /root/$(basename "$tool_deb")" >> "$log" 2>&1
check "cbrtool installed" "install ok installed" "$(in_root dpkg-query -W -f='${Status}' cbrtool)"
check "widgets brought by cbrtool" "" "$(in_root dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' 'libqt6widgets*' 2>/dev/null | sed -n 's/^ii *//p')"
# fontconfig, which Qt's drawing library needs, needs one face: Debian's first choice.
check "faces brought by cbrtool" "fonts-dejavu-core" "$(in_root dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' 'fonts-*' 2>/dev/null | sed -n 's/^ii *//p' | tr '\n' ' ' | sed 's/ $//')"
check "cbrtool runs" "/root/Menu.cbr: OK" "$(in_root sh -c 'cd /root && cbrtool default -o Menu.cbr && cbrtool verify /root/Menu.cbr')"
in_root DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /root/$(basename "$deb") >> "$log" 2>&1
check "installed" "install ok installed" "$(in_root dpkg-query -W -f='${Status}' fryer-menu-editor)"
check "type compiled" yes "$([ -f "$root/usr/share/mime/application/x-fryer-menu.xml" ] && echo yes || echo no)"
check "program for the type" "fryer-menu-editor.desktop;" "$(sed -n 's|^application/x-fryer-menu=||p' "$root/usr/share/applications/mimeinfo.cache")"
# What a desktop brings: xdg-open and xdg-mime (with mimetype, which they recommend) and gio.
in_root DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xdg-utils libglib2.0-bin >> "$log" 2>&1

# The files: the default menu from the packaged cbrtool, the same menu as the
# earlier revision (332-byte header, no lane record), a RAR comic with one page.
mkdir -p "$root/root/menus"
in_root cbrtool default -o /root/menus/Menu.cbr
in_root perl -e '
  sub crc16 { my $c = 0xFFFF; for (unpack "C*", $_[0]) { $c ^= $_; $c = $c & 1 ? ($c >> 1) ^ 0xA001 : $c >> 1 for 1..8 } $c }
  sub crc32 { my $c = 0xFFFFFFFF; for (unpack "C*", $_[0]) { $c ^= $_; $c = $c & 1 ? ($c >> 1) ^ 0xEDB88320 : $c >> 1 for 1..8 } $c ^ 0xFFFFFFFF }
  sub slurp { local $/; open my $f, "<:raw", $_[0] or die "$_[0]: $!"; <$f> }
  sub spew { open my $f, ">:raw", $_[0] or die "$_[0]: $!"; print $f $_[1] }
  my $b = slurp("/root/menus/Menu.cbr");
  my @h = unpack "v v V V40 V40 V V", $b;
  my ($cfg, $groups, $lane) = ($h[2], $h[83], $h[84]);
  my $n = ord substr($b, $cfg + 2, 1);
  my $e = pack "v v V V40 V40 V", 0, 1, $cfg - 4, (map { $_ ? $_ - 4 : 0 } @h[3..42]),
               (map { $_ < $n ? $h[43 + $_] - 4 : 0 } 0..39), $lane - 4;
  substr($e, 0, 2) = pack "v", crc16(substr $e, 2);
  spew("/root/menus/Old.cbr", $e . substr($b, 336, $lane - 336) . substr($b, $groups, 2292));
  sub block { my $h = pack("C v v", $_[0], $_[1], 7 + length $_[2]) . $_[2]; pack("v", crc32($h) & 0xFFFF) . $h }
  my $page = slurp("/usr/share/icons/hicolor/16x16/apps/fryer-menu-editor.png");
  my $file = pack("V V C V V C C v V", length $page, length $page, 0, crc32($page), (47 << 25) | (1 << 21) | (2 << 16),
                  20, 0x30, 10, 0x20) . "page01.png";
  spew("/root/menus/Comic.cbr", "Rar!\x1a\x07\x00" . block(0x73, 0, "\0" x 6) . block(0x74, 0x8000, $file) . $page
                                . block(0x7B, 0x4000, ""));'
check "earlier-revision menu reads" "/root/menus/Old.cbr: OK" "$(in_root cbrtool verify /root/menus/Old.cbr)"

for file in Menu.cbr Old.cbr Comic.cbr; do
  expected=application/x-fryer-menu
  [ $file = Comic.cbr ] && expected=application/vnd.comicbook-rar
  path=/root/menus/$file
  check "$file, xdg-mime on a bare root" $expected "$(in_root xdg-mime query filetype $path)"
  check "$file, mimetype" $expected "$(in_root mimetype --brief $path)"
  check "$file, xdg-mime in a GNOME session" $expected "$(in_root XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype $path)"
  check "$file, gio" $expected "$(in_root gio info -a standard::content-type $path | sed -n 's/.*content-type: //p')"
done

# The double-click path on a private X server, its socket seen in the root.
display=
for n in $(seq 90 199); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=:$n; break; }
done
Xvfb $display -nolisten tcp -screen 0 1024x768x24 >> "$log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${display#:} ] && break; sleep 0.1; done
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

# The editor's window once it shows FILE: its process, which must run in the root.
editor_for() {
  local file=$1 window pid
  for _ in $(seq 100); do
    for window in $(DISPLAY=$display xdotool search --name "Orbalin - $file\$" 2>/dev/null); do
      pid=$(DISPLAY=$display xdotool getwindowpid "$window")
      if [ "$(readlink "/proc/$pid/root")" = "$root" ]; then echo "$pid"; return; fi
    done
    sleep 0.2
  done
}
end_editor() { # end_editor PID: only a fryer-menu-editor of the root
  [ -n "$1" ] && [ "$(readlink "/proc/$1/root")" = "$root" ] && grep -qa '^fryer-menu-editor\|/fryer-menu-editor' "/proc/$1/cmdline" \
    && kill "$1"
  return 0
}

in_root DISPLAY=$display XDG_CURRENT_DESKTOP=GNOME sh -c 'cd /root && gio open /root/menus/Old.cbr' >> "$log" 2>&1
pid=$(editor_for Old.cbr)
check "gio open Old.cbr starts" "fryer-menu-editor /root/menus/Old.cbr" "$([ -n "$pid" ] && tr '\0' ' ' < /proc/$pid/cmdline | sed 's/ $//' | sed 's|^/usr/bin/||')"
end_editor "$pid"

in_root DISPLAY=$display sh -c 'cd /root && exec xdg-open /root/menus/Menu.cbr' >> "$log" 2>&1 &
opener=$!
pid=$(editor_for Menu.cbr)
check "xdg-open Menu.cbr (bare root) starts" "fryer-menu-editor /root/menus/Menu.cbr" "$([ -n "$pid" ] && tr '\0' ' ' < /proc/$pid/cmdline | sed 's/ $//' | sed 's|^/usr/bin/||')"
end_editor "$pid"
wait $opener 2>/dev/null || true

in_root DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq fryer-menu-editor cbrtool >> "$log" 2>&1
check "purged" "" "$(in_root dpkg-query -W -f='${Status}' fryer-menu-editor 2>/dev/null || true)"
check "cbrtool purged" "" "$(in_root dpkg-query -W -f='${Status}' cbrtool 2>/dev/null || true)"
left=$( (dpkg-deb -c "$deb"; dpkg-deb -c "$tool_deb") | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./|/|' | while read -r f; do if [ -e "$root$f" ]; then echo "$f"; fi; done)
check "files left by the purge" "" "$left"
check "type after the purge" "application/vnd.comicbook-rar" "$(in_root xdg-mime query filetype /root/menus/Menu.cbr)"
check "program for the type after the purge" "" "$(grep '^application/x-fryer-menu=' "$root/usr/share/applications/mimeinfo.cache" || true)"

echo "fresh-root-check: $passed passed, $failed failed"
exit $(( failed > 0 ))
