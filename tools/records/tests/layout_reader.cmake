# SPDX-License-Identifier: Apache-2.0
# A reader in another language, given only the JSON layout, reads the
# sample file as decode does. In: PROGRAM, EMULATOR (may be empty), PYTHON,
# READER, SAMPLE, WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(step "layout;--format;json" "decode;--type;port;--format;json;${SAMPLE}")
    list(GET step 0 name)
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${step}
        OUTPUT_FILE ${WORK_DIR}/${name}.json RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}: status ${rc}\n${err}")
    endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${READER} ${WORK_DIR}/layout.json port ${SAMPLE} ${WORK_DIR}/decode.json
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the layout's reader disagrees with decode: ${out}${err}")
endif()
message(STATUS "${out}")
