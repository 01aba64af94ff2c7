#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs an i686-linux-gnu program on an x86_64 host kernel through the
# target's dynamic loader, finding the target's libraries after any the
# caller names in LD_LIBRARY_PATH (as qemu-user's -L would).
exec /usr/i686-linux-gnu/lib/ld-linux.so.2 \
    --library-path "${LD_LIBRARY_PATH:+$LD_LIBRARY_PATH:}/usr/i686-linux-gnu/lib" "$@"
