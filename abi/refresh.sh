#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Rewrites every committed ABI baseline from a fresh build of its target's
# libraries (the library's in abi/, the interface runtime's in abi/runtime/):
# x86_64 (the default preset), aarch64, armhf and i386. An unchanged
# tree rewrites the same bytes; review the diff of an intended change, then
# commit it.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in default aarch64 armhf i386; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target abi-baseline
done
git status --short abi/
