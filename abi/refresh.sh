#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Rewrites every committed ABI baseline from a fresh build of its target:
# x86_64 (the default preset) and armhf. Review the diff, then commit it.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in default armhf; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target abi-baseline
done
git status --short abi/
