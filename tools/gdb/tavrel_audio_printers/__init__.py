# SPDX-License-Identifier: Apache-2.0
"""Debugger printers for the audio records of both forms, their containers
and the effect registry. `records` is debugger-neutral; `gdb_printers`
registers it with gdb, `lldb_printers` with lldb."""


def __lldb_init_module(debugger, internal_dict):
    """lldb's `command script import` of this folder: adds the summaries."""
    from . import lldb_printers
    lldb_printers.register(debugger)
