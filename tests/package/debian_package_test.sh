#!/usr/bin/env bash
# The Debian package on a fresh Debian 12: cpack makes it from the build tree, debootstrap makes a
# minimal system (kept as a tar file under the build tree, so that later runs start from a copy in
# seconds), and in a chroot of a fresh copy the package is installed with apt-get, run (kelvano-db
# create in a new directory; the program's title in tmux), and purged, leaving no file behind.
#   debian_package_test.sh BUILD_DIR
# Needs root, debootstrap and the Debian mirror the machine's apt uses; exit 77 (skipped) without
# root or debootstrap.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$build/package-test
base=$work/debian12-base.tar
root=$work/root

if [ "$(id -u)" -ne 0 ]; then echo "skipped: the chroot needs root"; exit 77; fi
if ! command -v debootstrap >/dev/null; then echo "skipped: debootstrap is not installed"; exit 77; fi

# The package, made afresh from what the build tree holds.
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/kelvano_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Depends Recommends

# The minimal system, made once: the mirror is the one the machine's own apt reads bookworm from.
mirror() {
  apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(TARGET_OF)' | awk '$2 == "bookworm" && $3 == "deb" { print $1; exit }'
}
if [ ! -s "$base" ]; then
  mkdir -p "$work"
  source=$(mirror)
  if [ -z "$source" ]; then apt-get update -q >/dev/null; source=$(mirror); fi
  [ -n "$source" ] || { echo "no Debian 12 mirror in the machine's apt sources"; exit 1; }
  rm -rf "$work/bootstrap"
  echo "making a minimal Debian 12 (once) from the machine's mirror"
  debootstrap --variant=minbase --include=tmux bookworm "$work/bootstrap" "$source" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; exit 1; }
  # Package lists, so that apt-get can fetch a dependency the minimal system lacks.
  chroot "$work/bootstrap" apt-get update -q >/dev/null
  tar -C "$work/bootstrap" -cf "$base.part" .
  mv "$base.part" "$base"
  rm -rf "$work/bootstrap"
fi

rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$base"
cp "$deb" "$root/tmp/"
trap 'rm -rf "$root"' EXIT

# Inside: a private mount namespace, so that /proc and the terminal devices vanish with the test.
unshare --mount --fork bash -euo pipefail -s "$root" "$(basename "$deb")" <<'INSIDE'
root=$1
deb=$2
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=xterm-256color "$@"; }
# A tmux server left by a failure would keep the namespace and its mounts alive.
trap 'in_root tmux -L package kill-server 2>/dev/null || true' EXIT
# Every file of the system but those that apt, dpkg and the test itself keep.
files_now() {
  in_root find / -xdev \( -path /proc -o -path /tmp -o -path /dev -o -path /var/lib/dpkg -o -path /var/lib/apt \
    -o -path /var/cache -o -path /var/log -o -path /root \) -prune -o -print | sort
}
files_now > "$root/tmp/before.txt"

# Without the recommended print client, so that the purge can be checked to the last file.
in_root apt-get install -y -q --no-install-recommends "/tmp/$deb" > "$root/tmp/install.log" 2>&1 || { cat "$root/tmp/install.log"; exit 1; }
echo "installed: $(in_root dpkg-query -W -f '${Package} ${Version} ${Status}' kelvano)"
in_root kelvano-db --version
test -s "$root/usr/share/kelvano/KELVANO.HLP"
for page in kelvano kelvano-db; do test -s "$root/usr/share/man/man1/$page.1.gz"; done

mkdir "$root/tmp/data"
created=$(in_root sh -c 'cd /tmp/data && kelvano-db create && kelvano-db check')
echo "$created"
[ "$created" = "$(printf 'RADIO.DAT: created\nREPAIRS.DAT: created\nRADIO and REPAIRS: no faults')" ]

# Polls the program's screen in tmux until it shows `text`.
wait_for_screen() {
  for _ in $(seq 1 150); do
    if in_root tmux -L package capture-pane -p | grep -qF "$1"; then return 0; fi
    sleep 0.1
  done
  in_root tmux -L package capture-pane -p
  echo "never shown: $1"
  return 1
}
if [ -x "$root/usr/bin/kelvano" ]; then
  in_root tmux -L package new-session -d -x 80 -y 25 'cd /tmp/data && kelvano; echo exit=$?; sleep 60'
  wait_for_screen "Radio Maintenance Database"
  echo "the title screen appeared in tmux"
  # The help file, installed in /usr/share/kelvano, found from the data directory: the main menu's help.
  in_root tmux -L package send-keys Enter
  wait_for_screen "Main Menu"
  in_root tmux -L package send-keys F1
  wait_for_screen "Choose what you want to do from this menu."
  echo "help found from the data directory"
  in_root tmux -L package send-keys Escape
  sleep 0.3
  in_root tmux -L package send-keys Escape
  wait_for_screen "Radio Maintenance Database"
  in_root tmux -L package send-keys Escape
  wait_for_screen "exit=0"
  in_root tmux -L package kill-server
else
  echo "the package holds no kelvano program yet: only the data tool was run"
fi

in_root apt-get purge -y -q kelvano > "$root/tmp/purge.log" 2>&1 || { cat "$root/tmp/purge.log"; exit 1; }
if in_root dpkg-query -W kelvano >/dev/null 2>&1; then echo "kelvano is still known to dpkg"; exit 1; fi
files_now > "$root/tmp/after.txt"
if ! diff "$root/tmp/before.txt" "$root/tmp/after.txt"; then echo "the purge left files behind or took others"; exit 1; fi
echo "purged: no file left behind"
INSIDE
