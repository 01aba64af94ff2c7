# SPDX-License-Identifier: Apache-2.0
# Runs clang-tidy over SOURCES with the build's compilation database, minus
# the GCC-only options clang does not know (the build may be GCC's).
# In: CLANG_TIDY, BUILD_DIR, WORK_DIR, SOURCES.
file(READ ${BUILD_DIR}/compile_commands.json _db)
string(REPLACE "-mstringop-strategy=libcall" "" _db "${_db}")
string(REPLACE "-fno-semantic-interposition" "" _db "${_db}")
string(REPLACE "-fno-fat-lto-objects" "" _db "${_db}")
string(REGEX REPLACE "-flto(=[a-z0-9]+)?" "" _db "${_db}")
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/compile_commands.json "${_db}")
execute_process(COMMAND ${CLANG_TIDY} -p ${WORK_DIR} --quiet ${SOURCES}
    RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "clang-tidy reported warnings (see above)")
endif()
