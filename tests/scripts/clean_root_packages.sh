#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages as a Debian builder does, each build in a root
# of its own that holds a minimal bookworm (mmdebstrap --variant=buildd, from
# the machine's own apt sources) and only what the README's commands install
# (README, "Debian packages"), then runs the packages' autopkgtest on them.
#
#   clean_root_packages.sh OUT
#
#   OUT/a       the native packages (dpkg-buildpackage -b -us -uc, tests
#               run) and the armhf ones (-a armhf -Pcross,nocheck)
#   OUT/b       the native packages built again in the native build's root,
#               from a deeper folder under umask 002 (nocheck)
#   OUT/*.log   each root's log; times.txt each build's wall and CPU time
#
# Three roots, each unpacked afresh from one tarball: the native build, the
# cross build (so that none of the native build's dependencies can stand in
# for one the cross build lacks), and the tests, whose root holds autopkgtest
# alone before the tests' own dependencies and the packages come in. The
# tarball is cached in build/clean-root (made again when the apt sources
# change), so are the downloaded packages.
#
# Each root has its own /dev (a tmpfs with the usual device nodes), proc,
# devpts (newinstance) and /dev/shm, mounted in a private mount namespace
# that ends with the build: nothing of the machine's /dev is ever bound into
# it, and a root is removed only when nothing is mounted beneath it.
# Needs root, mmdebstrap and unshare. TAVREL_AUDIO_UTIL_JOBS sets the builds'
# parallelism (default: every processor).
set -euo pipefail
shopt -s inherit_errexit

project=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?usage: $0 OUT}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${TAVREL_AUDIO_UTIL_JOBS:-$(nproc)}
cache=$project/build/clean-root
archives=$cache/archives
mkdir -p "$archives/partial"

[ "$(id -u)" -eq 0 ] || { echo "clean_root_packages.sh: needs root (chroot, mounts)" >&2; exit 1; }
for tool in mmdebstrap unshare chroot git; do
    command -v "$tool" >/dev/null || { echo "clean_root_packages.sh: no $tool" >&2; exit 1; }
done

# Fails when anything is mounted at or beneath FOLDER, then removes it.
remove_root() {
    local folder=$1
    [ -e "$folder" ] || return 0
    folder=$(realpath "$folder")
    if awk -v f="$folder" '$5 == f || index($5, f "/") == 1 { found = 1 } END { exit !found }' \
        /proc/self/mountinfo; then
        echo "clean_root_packages.sh: something is mounted under $folder; not removing it" >&2
        exit 1
    fi
    rm -rf --one-file-system "$folder"
}

# The machine's apt sources, as the roots get them.
sources=()
for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list /etc/apt/sources.list; do
    [ -s "$f" ] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "clean_root_packages.sh: no apt sources" >&2; exit 1; }
tarball=$cache/bookworm-buildd.tar
key=$(cat "${sources[@]}" | sha256sum | cut -d' ' -f1)
if [ ! -s "$tarball" ] || [ "$(cat "$cache/tarball.key" 2>/dev/null)" != "$key" ]; then
    SECONDS=0
    remove_root "$tarball"
    rm -f "$cache/tarball.key" "$cache/new.tar"
    mmdebstrap --quiet --variant=buildd bookworm "$cache/new.tar" "${sources[@]}"
    mv "$cache/new.tar" "$tarball"
    echo "$key" > "$cache/tarball.key"
    echo "root tarball made in ${SECONDS}s" | tee -a "$out/times.txt"
fi

# The checkout's files (git ls-files, as .ci/run copies them), taken once so
# that every root builds the same tree, then into FOLDER under the caller's
# umask.
snapshot=$cache/tree.tar
(cd "$project" && git ls-files -z | tar -c --null -T - -f "$snapshot")
copy_tree() {
    mkdir -p "$1"
    tar -x --no-same-permissions -C "$1" -f "$snapshot"
}

# A fresh root NAME from the tarball, with the tree at /build/a/src (and,
# given SECOND, at /build/SECOND/src under umask 002) and a user "builder"
# (uid 1000) who owns /build.
new_root() {
    local root=$cache/roots/$1
    remove_root "$root"
    mkdir -p "$root"
    tar -C "$root" -xf "$tarball"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    echo 'builder:x:1000:1000:builder:/build:/bin/sh' >> "$root/etc/passwd"
    echo 'builder:x:1000:' >> "$root/etc/group"
    (umask 022 && copy_tree "$root/build/a/src")
    [ -z "${2:-}" ] || (umask 002 && copy_tree "$root/build/$2/src")
    chown -R 1000:1000 "$root/build"
    echo "$root"
}

# Runs SCRIPT with bash as root in ROOT, its own /dev, proc, devpts and
# /dev/shm mounted in a private mount and PID namespace, apt's downloads in
# the cache; ROOT's mounts end with the namespace.
in_root() {
    local root=$1 script=$2
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation private --pid --fork sh -euc '
        r=$1 archives=$2 script=$3
        mount -t proc proc "$r/proc"
        mount -t tmpfs -o mode=755,nosuid tmpfs "$r/dev"
        for n in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
            set -- $n
            mknod -m 666 "$r/dev/$1" c "$2" "$3"
        done
        mkdir "$r/dev/pts" "$r/dev/shm"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$r/dev/pts"
        ln -s pts/ptmx "$r/dev/ptmx"
        mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$r/dev/shm"
        ln -s /proc/self/fd "$r/dev/fd"
        ln -s /proc/self/fd/0 "$r/dev/stdin"
        ln -s /proc/self/fd/1 "$r/dev/stdout"
        ln -s /proc/self/fd/2 "$r/dev/stderr"
        mount --bind "$archives" "$r/var/cache/apt/archives"
        exec chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
            PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
            bash -euo pipefail -c "$script"' in_root "$root" "$archives" "$script"
}

# Shared by the scripts run in the roots: as_builder runs a command as the
# unprivileged builder; timed_run LABEL CMD... runs CMD and appends its wall
# and CPU time (its children's included, from bash's time) to
# /build/times.txt.
prelude='
as_builder() { setpriv --reuid=1000 --regid=1000 --clear-groups env HOME=/build "$@"; }
timed_run() {
    local label=$1; shift
    local TIMEFORMAT="$label: wall %Rs, CPU %Us user + %Ss system"
    { time "$@" 2>&3; } 3>&2 2>>/build/times.txt
}
apt_get() { apt-get -q -y -o Dpkg::Use-Pty=0 "$@"; }
'

# run_root NAME SCRIPT [SECOND]: SCRIPT in a fresh root NAME (new_root).
run_root() {
    run_in "$1" "$(new_root "$1" "${3:-}")" "$2"
}

# run_in NAME ROOT SCRIPT: SCRIPT, after the prelude, in ROOT, the root NAME
# made by new_root; its output in OUT/NAME.log, its times in OUT/times.txt,
# and on a failure the log's end and the status.
run_in() {
    local name=$1 root=$2 script=$3 status=0
    SECONDS=0
    in_root "$root" "$prelude$script" > "$out/$name.log" 2>&1 || status=$?
    echo "$name root: ${SECONDS}s in all" >> "$out/times.txt"
    [ -f "$root/build/times.txt" ] && sed "s/^/$name: /" "$root/build/times.txt" >> "$out/times.txt"
    if [ $status -ne 0 ]; then
        tail -n 150 "$out/$name.log"
        echo "clean_root_packages.sh: the $name root failed (log: $out/$name.log)" >&2
        exit $status
    fi
}

rm -rf "$out/a" "$out/b" "$out/times.txt"
mkdir -p "$out/a" "$out/b"

# Native: the README's command for the build dependencies, the build with its
# tests, then the second build from a deeper folder under umask 002.
run_root native "
cd /build/a/src
apt_get update
apt_get build-dep --no-install-recommends ./
timed_run 'native build (tests run)' as_builder env DEB_BUILD_OPTIONS=parallel=$jobs \
    dpkg-buildpackage -b -us -uc
timed_run 'native build again (nocheck)' as_builder sh -ec 'umask 002
    cd /build/b/second/level/src
    DEB_BUILD_OPTIONS=\"nocheck parallel=$jobs\" dpkg-buildpackage -Pnocheck -b -us -uc'
" b/second/level
# The package build's tests: every one ran (CTest lists those that did not
# after "did not run"), but for the one that tests a 32-bit slot's padding,
# which skips on 64-bit targets.
skipped=$(sed -n '/^The following tests did not run:/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - //p' \
    "$out/native.log" | grep -v '^RuvoVec\.ResizeWritesOnlyThePointerBytesOfItsSlot (Skipped)$' || true)
if [ -n "$skipped" ]; then
    echo "clean_root_packages.sh: tests did not run in the native package build:"$'\n'"$skipped" >&2
    exit 1
fi
grep -E '^[0-9]+% tests passed' "$out/native.log"
cp "$cache/roots/native/build/a/"*.deb "$out/a/"
cp "$cache/roots/native/build/b/second/level/"*.deb "$out/b/"
remove_root "$cache/roots/native"

# armhf: what Debian's cross builders add, then the README's commands.
run_root armhf "
cd /build/a/src
dpkg --add-architecture armhf
apt_get update
apt_get install --no-install-recommends crossbuild-essential-armhf
apt_get build-dep --no-install-recommends -a armhf -Pcross,nocheck ./
timed_run 'armhf cross build' as_builder env DEB_BUILD_OPTIONS=\"nocheck parallel=$jobs\" \
    dpkg-buildpackage -a armhf -Pcross,nocheck -b -us -uc
"
cp "$cache/roots/armhf/build/a/"*_armhf.deb "$out/a/"
remove_root "$cache/roots/armhf"

# autopkgtest on the installed native packages, null backend: the root is
# the testbed, the tests' dependencies and the packages (no -dbgsym) come in
# through apt.
root=$(new_root tests)
mkdir -p "$root/build/debs"
native=$(dpkg --print-architecture)
for f in "$out/a/"*.deb; do
    case "$f" in *-dbgsym_*) ;; *_"$native".deb | *_all.deb) cp "$f" "$root/build/debs/" ;; esac
done
run_in tests "$root" "
cd /build/a/src
apt_get update
apt_get install --no-install-recommends autopkgtest
timed_run 'autopkgtest (null)' autopkgtest --output-dir=/build/autopkgtest /build/debs/*.deb ./ -- null
"
remove_root "$root"
cat "$out/times.txt"
