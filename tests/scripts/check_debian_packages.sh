#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the Debian packages that dpkg-buildpackage made (README, "Debian
# packages"), natively and for armhf, all in one folder.
#
#   check_debian_packages.sh CHECK FOLDER [SECOND_FOLDER]
#
#   lintian       no tag of any level (--pedantic) on any package beyond
#                 the overrides, and none of lintian's hardening tags on any
#                 binary
#   shlibdeps     a consumer built against each architecture's -dev package
#                 gets "libtavrel...util2 (>= 2.0.0)" and
#                 "libtavrel-ruvo-runtime1 (>= 2.0.0)" from dpkg-shlibdeps
#   libc6         each armhf library package's libc6 minimum is the highest
#                 GLIBC_ version its binaries need (needs the real
#                 libc6:armhf)
#   runpath       no binary of any package carries a RUNPATH or RPATH
#   coinstall     both architectures' library, -dev and -dbgsym packages and
#                 armhf's tools in one dpkg root with the real C and C++
#                 runtime packages of both; the armhf tool from that root runs
#                 under qemu-arm, and gdb-multiarch finds its source lines
#                 through its -dbgsym package (needs root)
#   reproducible  SECOND_FOLDER, from a build in another folder under
#                 another umask, holds the same packages, byte for byte
#   printers      each runtime package holds the gdb printers where gdb
#                 looks for its library's hook, and the printers of the
#                 native and the armhf package are the same bytes but for
#                 the registry's layout, each its target's
#   autoload      with the native runtime and -dev packages laid over /usr
#                 (a mount namespace of its own) and no -dbgsym, gdb with
#                 its default settings stops a program linked against the
#                 packaged library and prints its records and the registry
#                 through the printers it loaded by itself from the
#                 package's hook (needs root)
#   all           each of them in turn
#
# A check that lacks what it needs says so and exits 77 (CTest's skip); `all`
# goes on with the others and fails if any fails, or with
# TAVREL_AUDIO_UTIL_NO_SKIP=1 (CI, which has everything) if any skips.
# KEEP_WORK=1 keeps the scratch folder (its name is printed) for a look.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
check=${1:?usage: $0 CHECK FOLDER [SECOND_FOLDER]}
folder=${2:-}
second=${3:-}
# The real libc6, libgcc-s1, gcc-12-base and libstdc++6 packages of both
# architectures, as scripts/install-deps downloads them.
cache=${TAVREL_AUDIO_UTIL_DEB_CACHE:-/var/cache/tavrel-audio-util/debs}

runtime=libtavrel.hardware.audio.common-2.0-util2
ruvo=libtavrel-ruvo-runtime1
dev=libtavrel.hardware.audio.common-2.0-util-dev
tools=tavrel.hardware.audio.common-2.0-util-tools
native=$(dpkg --print-architecture)

skip() { echo "SKIP $check: $*"; exit 77; }
fail() { echo "FAIL $check: $*" >&2; exit 1; }
# The package file of PACKAGE for ARCH in the folder, or nothing.
deb() { compgen -G "$folder/$1_*_$2.deb" | head -n 1 || true; }

work=$(mktemp -d)
if [ -n "${KEEP_WORK:-}" ]; then
    echo "scratch folder: $work"
else
    trap 'rm -rf "$work"' EXIT
fi

need_packages() {
    [ -n "$folder" ] && [ -n "$(deb $runtime "$native")" ] ||
        skip "no $native packages in '${folder}' (make them with dpkg-buildpackage -b -us -uc)"
}
need_armhf() {
    [ -n "$(deb $runtime armhf)" ] ||
        skip "no armhf packages in $folder (dpkg-buildpackage -a armhf -Pcross,nocheck -b -us -uc)"
}

check_lintian() {
    need_packages
    command -v lintian >/dev/null || skip "lintian is not installed"
    local debs=("$folder"/*.deb)
    lintian --pedantic --fail-on error,warning,info,pedantic "${debs[@]}" ||
        fail "lintian --pedantic reports tags beyond the overrides (debian/*.lintian-overrides)"
    # Debian's hardening, which lintian reports only as information.
    local out
    out=$(lintian --tags hardening-no-bindnow,hardening-no-relro,hardening-no-fortify-functions,hardening-no-pie "${debs[@]}")
    [ -z "$out" ] || fail "binaries built without Debian's hardening:"$'\n'"$out"
    echo "lintian --pedantic: no tag beyond the overrides, no hardening tag in ${#debs[@]} packages"
}

# The consumer of tests/consumer, built by the -dev package's pkg-config
# file against ARCH's runtime and -dev packages unpacked into a scratch root,
# then judged by dpkg-shlibdeps with the runtime's symbols file.
consumer_depends() {
    local arch=$1 cxx=$2 triple=$3
    local root=$work/$arch/root tree=$work/$arch/runtime
    mkdir -p "$work/$arch"
    dpkg-deb --extract "$(deb $runtime "$arch")" "$root"
    dpkg-deb --extract "$(deb $ruvo "$arch")" "$root"
    dpkg-deb --extract "$(deb $dev "$arch")" "$root"
    dpkg-deb --raw-extract "$(deb $runtime "$arch")" "$tree"
    dpkg-deb --raw-extract "$(deb $ruvo "$arch")" "$tree-ruvo"
    local flags
    flags=$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/usr/lib/$triple/pkgconfig \
        pkg-config --cflags --libs tavrel-audio-common-util)
    local bin=$work/$arch/debian/consumer/usr/bin
    mkdir -p "$bin"
    # shellcheck disable=SC2086 # the flags are words
    "$cxx" -std=c++17 "$project/tests/consumer/main.cpp" $flags -o "$bin/consumer"
    touch "$work/$arch/debian/control"
    (cd "$work/$arch" && dpkg-architecture -a"$arch" -f -c \
        env CC="${cxx%++}cc" dpkg-shlibdeps -O -S"$tree" -S"$tree-ruvo" -e debian/consumer/usr/bin/consumer 2>/dev/null)
}

check_shlibdeps() {
    need_packages
    local out want="$runtime (>= 2.0.0)" want_ruvo="$ruvo (>= 2.0.0)"
    out=$(consumer_depends "$native" g++ "$(dpkg-architecture -qDEB_HOST_MULTIARCH)")
    [[ "$out" == *"$want"* && "$out" == *"$want_ruvo"* ]] || fail "$native consumer: $out"
    echo "$native consumer: $out"
    need_armhf
    command -v arm-linux-gnueabihf-g++ >/dev/null || skip "no arm-linux-gnueabihf-g++ for the armhf consumer"
    out=$(consumer_depends armhf arm-linux-gnueabihf-g++ arm-linux-gnueabihf)
    [[ "$out" == *"$want"* && "$out" == *"$want_ruvo"* ]] || fail "armhf consumer: $out"
    echo "armhf consumer: $out"
}

check_libc6() {
    need_packages
    need_armhf
    dpkg-query -W -f='${Status}' libc6:armhf 2>/dev/null | grep -q 'ok installed' ||
        skip "libc6:armhf is not installed (dpkg --add-architecture armhf; scripts/install-deps all)"
    local pkg tree need depends
    for pkg in $runtime $ruvo; do
        tree=$work/armhf-$pkg
        dpkg-deb --extract "$(deb "$pkg" armhf)" "$tree"
        need=$(find "$tree/usr/lib" -type f -name '*.so.*' -exec readelf --version-info --wide {} + |
            sed -n 's/.*Name: GLIBC_\([0-9.]*\) .*/\1/p' | sort -uV | tail -n 1)
        [ -n "$need" ] || fail "the armhf libraries of $pkg name no GLIBC_ version"
        depends=$(dpkg-deb --field "$(deb "$pkg" armhf)" Depends)
        [[ ", $depends," == *", libc6 (>= $need),"* ]] ||
            fail "$pkg:armhf's binaries need GLIBC_$need, its package says: $depends"
        echo "$pkg:armhf: needs GLIBC_$need, depends on libc6 (>= $need)"
    done
}

# The loader finds the packaged libraries and the tool by its own path: a
# run path would have them load a library of another folder first.
check_runpath() {
    need_packages
    local f tree found=() elf
    for f in "$folder"/*.deb; do
        case "$f" in *-dbgsym_*) continue ;; esac
        tree=$work/runpath/$(basename "$f" .deb)
        mkdir -p "$tree"
        dpkg-deb --extract "$f" "$tree"
        while IFS= read -r -d '' elf; do
            head -c 4 "$elf" | grep -q "^.ELF" || continue
            if readelf --dynamic --wide "$elf" | grep -Eq '\((RUNPATH|RPATH)\)'; then
                found+=("$(basename "$f"): ${elf#"$tree"}")
            fi
        done < <(find "$tree" -type f -print0)
    done
    [ ${#found[@]} -eq 0 ] || fail "run paths in:"$'\n'"$(printf '%s\n' "${found[@]}")"
    echo "no RUNPATH or RPATH in $(ls "$folder"/*.deb | grep -vc -- -dbgsym_) packages"
}

# Runs a command in a mount namespace of its own, the machine's /etc, /usr
# and dpkg database read-only in it.
in_read_only_system() {
    unshare --mount --propagation private sh -e -c '
        for d in /etc /usr /var/lib/dpkg /var/cache; do
            mount --bind "$d" "$d"
            mount -o remount,bind,ro "$d"
        done
        exec "$@"' in_read_only_system "$@"
}

check_coinstall() {
    need_packages
    need_armhf
    [ "$(id -u)" -eq 0 ] || skip "installs into a dpkg root from a mount namespace of its own, which needs root"
    command -v unshare >/dev/null || skip "no unshare (util-linux)"
    local base=() pkg a f
    for a in "$native" armhf; do
        for pkg in gcc-12-base libgcc-s1 libc6 libstdc++6; do
            f=$(compgen -G "$cache/${pkg}_*_$a.deb" | sort -V | tail -n 1 || true)
            [ -n "$f" ] || skip "no $pkg:$a package in $cache (scripts/install-deps all downloads them)"
            base+=("$f")
        done
    done
    local ours=()
    for a in "$native" armhf; do
        for pkg in $runtime $ruvo $dev $runtime-dbgsym $ruvo-dbgsym; do
            f=$(deb "$pkg" "$a")
            [ -n "$f" ] || fail "no $pkg for $a in $folder"
            ours+=("$f")
        done
    done
    local armhf_tools=("$(deb $tools armhf)" "$(deb $tools-dbgsym armhf)")
    local root=$work/root
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status"
    # The C library's scripts ask debconf, which reads its settings and keeps
    # its answers under DPKG_ROOT.
    mkdir -p "$root/etc" "$root/var/cache/debconf"
    cp /etc/debconf.conf "$root/etc/"
    export DEBIAN_FRONTEND=noninteractive
    # Maintainer scripts run outside the root, which holds no shell; the C
    # library's write under DPKG_ROOT only. The machine's own folders are
    # read-only meanwhile, so that nothing can slip out of the root.
    local dpkg=(in_read_only_system dpkg --root="$root" --force-script-chrootless --force-bad-path)
    "${dpkg[@]}" --add-architecture armhf
    "${dpkg[@]}" --install "${base[@]}" > "$work/base.log" 2>&1 ||
        { cat "$work/base.log"; fail "the C and C++ runtime packages do not install into a scratch root"; }
    "${dpkg[@]}" --install "${ours[@]}" "${armhf_tools[@]}" > "$work/ours.log" 2>&1 ||
        { cat "$work/ours.log"; fail "the packages do not install side by side"; }
    local status
    status=$(dpkg-query --root="$root" --show --showformat='${Package}:${Architecture} ${db:Status-Abbrev}\n')
    for f in "${base[@]}" "${ours[@]}" "${armhf_tools[@]}"; do
        pkg=$(dpkg-deb --showformat='${Package}:${Architecture}' --show "$f")
        grep -qx "$pkg ii " <<<"$status" || fail "$pkg is not installed:"$'\n'"$status"
    done
    [ -z "$(dpkg --root="$root" --audit)" ] || fail "dpkg --audit: $(dpkg --root="$root" --audit)"
    echo "installed side by side:"$'\n'"$status"

    command -v qemu-arm >/dev/null || skip "no qemu-arm (qemu-user) to run the armhf tool"
    local out
    out=$(qemu-arm -L "$root" "$root/usr/bin/tavrel-audio-records" --version) ||
        fail "the armhf tool does not run from the root: $out"
    [[ "$out" == "tavrel-audio-records "*" 2.0.0" ]] || fail "the armhf tool printed: $out"
    echo "armhf tool from the root, under qemu-arm: $out"

    command -v gdb-multiarch >/dev/null || skip "no gdb-multiarch to read the armhf tool's debug information"
    out=$(gdb-multiarch -batch -nx \
        -ex "set sysroot $root" -ex "set debug-file-directory $root/usr/lib/debug" \
        -ex "file $root/usr/bin/tavrel-audio-records" -ex "directory $project" \
        -ex "info line main" -ex "list main,+1" 2>&1)
    grep -Eq '^Line [0-9]+ of "(\./)?tools/records/src/main\.cpp"' <<<"$out" ||
        fail "gdb finds no line of main in the armhf tool:"$'\n'"$out"
    grep -Eq '^[0-9]+[[:space:]].*main\(' <<<"$out" ||
        fail "gdb lists no source of main:"$'\n'"$out"
    echo "gdb-multiarch, through the -dbgsym package:"$'\n'"$out"
}

check_printers() {
    need_packages
    need_armhf
    local a root ma lib hooks
    local folders=()
    for a in "$native" armhf; do
        root=$work/printers-$a
        dpkg-deb -x "$(deb $runtime "$a")" "$root"
        ma=$(dpkg-architecture -a"$a" -qDEB_HOST_MULTIARCH 2>/dev/null)
        lib=$(cd "$root/usr/lib/$ma" && ls -- libtavrel.hardware.audio.common@2.0-util.so.*.*.*)
        hooks=$root/usr/share/gdb/auto-load/usr/lib/$ma
        [ -f "$hooks/$lib-gdb.py" ] || fail "$a: no $hooks/$lib-gdb.py beside /usr/lib/$ma/$lib"
        [ -f "$hooks/tavrel_audio_printers/tables.py" ] || fail "$a: no printers' module in $hooks"
        # The registry's layout is the target's own: its pointer size.
        local layout=$hooks/tavrel_audio_printers/layout.py bits
        bits=$(dpkg-architecture -a"$a" -qDEB_HOST_ARCH_BITS 2>/dev/null)
        [ -f "$layout" ] || fail "$a: no layout module in $hooks"
        grep -qx "POINTER_SIZE = $((bits / 8))" "$layout" ||
            fail "$a: $layout is not a $bits-bit target's layout"
        folders+=("$hooks")
    done
    diff -r -x layout.py "${folders[@]}" || fail "the printers differ between $native and armhf"
    echo "printers in both runtime packages, the same bytes but each target's layout.py:"$'\n'"$(cd "${folders[0]}" && find . -type f | sort)"
}

# The program the autoload check stops: a legacy port whose lists hold less
# than their capacity, the interface port the packaged library converts it
# to, and a handle in the packaged library's registry. It writes
# RecordPrinters.h's text of both ports and the handle's id and address to
# the file named by its argument, then stops in tavrelPackageStop().
autoload_program() {
    cat <<'EOF'
#include <tavrel/audio/EffectMap.h>
#include <tavrel/audio/RecordPrinters.h>
#include <tavrel/audio/RuvoUtils.h>

#include <cstring>
#include <fstream>

audio_port gPort;
tavrel::hardware::audio::common::V2_0::AudioPort gIPort;
effect_interface_s* gEffect;

extern "C" __attribute__((noinline, used)) void tavrelPackageStop() {
    __asm__ volatile("" ::: "memory");
}

int main(int, char** argv) {
    std::strcpy(gPort.name, "speaker");
    gPort.rate_count = 2;
    gPort.rates[0] = 44100;
    gPort.rates[1] = 48000;
    gPort.rates[2] = 96000;  // past the count: not shown
    tavrel::RuvoUtils::audioPortFromHal(gPort, &gIPort);
    const uint64_t id = tavrel::Singleton<tavrel::EffectMap>::getInstance().add(&gEffect);
    using tavrel::toString;
    std::ofstream(argv[1]) << "=== gPort\n"
                           << toString(gPort) << "\n=== gIPort\n"
                           << toString(gIPort) << "\n=== registry\n"
                           << "[" << id << "] = " << static_cast<const void*>(&gEffect) << "\n";
    tavrelPackageStop();
    return 0;
}
EOF
}

# One record's text from `=== NAME` to the next `=== ` line, gdb's "$N = "
# taken off its first line.
record_text() {
    awk -v n="$1" '$0 == "=== " n { on = 1; next } /^=== / { on = 0 } on' | sed '1s/^\$[0-9]* = //'
}

check_autoload() {
    need_packages
    [ "$(id -u)" -eq 0 ] || skip "lays the packages over /usr in a mount namespace of its own, which needs root"
    command -v unshare >/dev/null || skip "no unshare (util-linux)"
    command -v gdb >/dev/null || skip "no gdb"
    command -v g++ >/dev/null || skip "no g++"
    command -v pkg-config >/dev/null || skip "no pkg-config"
    local root=$work/autoload ma lib
    ma=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    dpkg-deb --extract "$(deb $runtime "$native")" "$root"
    dpkg-deb --extract "$(deb $ruvo "$native")" "$root"
    dpkg-deb --extract "$(deb $dev "$native")" "$root"
    lib=$(cd "$root/usr/lib/$ma" && ls -- libtavrel.hardware.audio.common@2.0-util.so.*.*.*)
    local hook=/usr/share/gdb/auto-load/usr/lib/$ma/$lib-gdb.py
    autoload_program > "$work/program.cpp"
    # The packages' files over the machine's /usr, read-only, in this
    # namespace only: the library, its hook and the printers are where the
    # packages put them, and gdb runs with no setting of its own.
    # shellcheck disable=SC2016 # expanded by the inner shell
    in_read_only_system sh -e -c '
        mount -t overlay overlay -o "lowerdir=$1/usr:/usr" /usr 2>/dev/null || exit 77
        cd "$2"
        g++ -std=c++17 -g -O0 program.cpp $(pkg-config --cflags --libs tavrel-audio-common-util) -o program
        exec gdb -nx -batch -iex "set pagination off" -iex "set width 0" \
            -ex "break tavrelPackageStop" -ex "run oracle.txt" \
            -ex "info auto-load python-scripts" \
            -ex "echo === gPort\n" -ex "print gPort" \
            -ex "echo === gIPort\n" -ex "print gIPort" \
            -ex "echo === registry\n" -ex "print \$tavrel_effect_map()" ./program' \
        check_autoload "$root" "$work" > "$work/gdb.log" 2>&1 || {
        [ $? -ne 77 ] || skip "the kernel mounts no overlay file system"
        cat "$work/gdb.log"
        fail "the program against the packages does not build or run under gdb"
    }
    local out
    out=$(cat "$work/gdb.log")
    grep -Eq "^Yes[[:space:]]+${hook//./\\.}[[:space:]]*\$" <<<"$out" ||
        fail "gdb did not auto-load $hook:"$'\n'"$out"
    ! grep -Eq 'Python Exception|Traceback|Error occurred in Python' <<<"$out" ||
        fail "the printers raised:"$'\n'"$out"
    # What gdb printed of each record against RecordPrinters.h's text of it.
    local name printed want
    for name in gIPort gPort; do
        printed=$(record_text "$name" <<<"$out")
        want=$(record_text "$name" < "$work/oracle.txt")
        [ -n "$want" ] || fail "the program wrote no text of $name"
        [ "$printed" = "$want" ] ||
            fail "gdb prints $name otherwise than RecordPrinters.h:"$'\n'"$(diff <(echo "$want") <(echo "$printed") || true)"
    done
    # The printers' own text, not gdb's raw structure: the list cut to its
    # count and the name as its text.
    if ! grep -Fxq '  name: "speaker"' <<<"$printed" || ! grep -Fxq '  rates: [44100, 48000]' <<<"$printed"; then
        fail "gdb does not show the port through the printers:"$'\n'"$printed"
    fi
    # The registry from the library's exported symbol and the printers'
    # layout, with no debug information of the library's: the handle under
    # the id the program was given.
    [ ! -e "$root/usr/lib/debug" ] || fail "the check's root holds debug information"
    local entry
    entry=$(record_text registry < "$work/oracle.txt")
    printed=$(record_text registry <<<"$out")
    [[ "$printed" == "EffectMap with 1 entries = {${entry}"* ]] ||
        fail "gdb does not show the registry's $entry without debug information:"$'\n'"$printed"
    echo "gdb auto-loaded $hook from the runtime package and printed:"$'\n'"$printed"
}

check_reproducible() {
    need_packages
    [ -n "$second" ] || skip "no second folder of packages to compare with"
    local names others f differ=()
    names=$(cd "$folder" && ls -- *.deb)
    others=$(cd "$second" && ls -- *.deb)
    # The second build may leave out armhf: the folders hold the same
    # packages of every architecture the second has.
    for f in $others; do
        cmp -s "$folder/$f" "$second/$f" || differ+=("$f")
    done
    for f in $names; do
        case "$f" in *_"$native".deb) [ -e "$second/$f" ] || differ+=("$f (missing)") ;; esac
    done
    [ ${#differ[@]} -eq 0 ] || fail "not byte-identical between $folder and $second: ${differ[*]}"
    echo "byte-identical in $folder and $second:"$'\n'"$others"
}

case "$check" in
    lintian | shlibdeps | libc6 | runpath | coinstall | reproducible | printers | autoload) "check_$check" ;;
    all)
        failed=()
        for c in lintian shlibdeps libc6 runpath coinstall reproducible printers autoload; do
            printf '\n--- %s\n' "$c"
            rc=0
            "$0" "$c" "$folder" "$second" || rc=$?
            case $rc in
                0) ;;
                77) [ -z "${TAVREL_AUDIO_UTIL_NO_SKIP:-}" ] || failed+=("$c (skipped)") ;;
                *) failed+=("$c") ;;
            esac
        done
        [ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}" >&2; exit 1; }
        ;;
    *) echo "unknown check $check" >&2; exit 2 ;;
esac
