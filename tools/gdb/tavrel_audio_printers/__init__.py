# SPDX-License-Identifier: Apache-2.0
"""Debugger printers for the audio records of both forms, their containers
and the effect registry. `records` is debugger-neutral; `gdb_printers`
registers it with gdb."""
