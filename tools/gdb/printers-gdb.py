# SPDX-License-Identifier: Apache-2.0
# gdb loads this file by itself for the audio library it is named after:
# from <datadir>/gdb/auto-load/<the library's folder>/, or from the library's
# own folder. It adds the printers of the module installed beside it, found
# relative to this file, so that a moved tree still finds them.
import os
import sys

import gdb

_here = os.path.dirname(os.path.realpath(__file__))
if _here not in sys.path:
    sys.path.insert(0, _here)

# Installed, the module's folder belongs to the package manager: no
# __pycache__ is written into it.
_bytecode = sys.dont_write_bytecode
sys.dont_write_bytecode = True
try:
    from tavrel_audio_printers import gdb_printers  # noqa: E402
finally:
    sys.dont_write_bytecode = _bytecode

gdb_printers.register(gdb.current_objfile())
