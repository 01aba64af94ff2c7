# SPDX-License-Identifier: Apache-2.0
# The README's commands on the sample file, run through the program as a
# user would: decode, check, a JSON round trip that must give back the file
# byte for byte, --version and check's JSON findings. In: PROGRAM, EMULATOR (may be empty), SAMPLE,
# WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${EMULATOR} ${PROGRAM} decode --type port ${SAMPLE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "name +\"speaker\"" OR NOT err STREQUAL "")
    message(FATAL_ERROR "decode: status ${rc}\n${out}${err}")
endif()

# The third record is a port left in reused memory: check reports it.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} check --type port ${SAMPLE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "^record 2, name \\(bytes 24..139\\): bytes after its terminating zero" OR out MATCHES "record [01],")
    message(FATAL_ERROR "check: status ${rc}\n${out}${err}")
endif()

execute_process(
    COMMAND ${EMULATOR} ${PROGRAM} decode --type port --format json ${SAMPLE}
    COMMAND ${EMULATOR} ${PROGRAM} encode --type port
    OUTPUT_FILE ${WORK_DIR}/round-trip.bin
    RESULTS_VARIABLE rcs ERROR_VARIABLE err)
if(NOT rcs STREQUAL "0;0")
    message(FATAL_ERROR "decode | encode: status ${rcs}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SAMPLE} ${WORK_DIR}/round-trip.bin RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the JSON round trip changed the sample file")
endif()

execute_process(COMMAND ${EMULATOR} ${PROGRAM} --version
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^tavrel-audio-records \\(tavrel\\.hardware\\.audio\\.common@2\\.0-util\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$")
    message(FATAL_ERROR "--version: status ${rc}\n${out}${err}")
endif()

execute_process(COMMAND ${EMULATOR} ${PROGRAM} check -t port -f json ${SAMPLE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "^\\[\n  {\"record\":2,\"field\":\"name\",\"bytes\":\\[24,139\\],\"what\":\"bytes after its terminating zero are not zero\"},\n")
    message(FATAL_ERROR "check -f json: status ${rc}\n${out}${err}")
endif()
