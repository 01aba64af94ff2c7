# SPDX-License-Identifier: Apache-2.0
# The README's commands on the sample file, run through the program as a
# user would: decode, check, a JSON round trip that must give back the file
# byte for byte, --version and check's JSON findings; and every command the
# README shows with its output, `$ tavrel-audio-records ARGS` and no pipe,
# must print that output exactly. In: PROGRAM, EMULATOR (may be empty),
# SAMPLE, README, WORK_DIR.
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

# Each shown command, its arguments taken as words, and the lines after it up
# to the next command or the block's end.
# They run where the README's paths start, the source tree's root.
file(STRINGS ${README} readme)
get_filename_component(root ${README} DIRECTORY)
set(shown 0)
set(args "")
foreach(line IN LISTS readme ITEMS "```")
    if(NOT args STREQUAL "" AND (line MATCHES "^\\$ " OR line STREQUAL "```"))
        separate_arguments(words UNIX_COMMAND "${args}")
        execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${words}
            WORKING_DIRECTORY ${root} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT out STREQUAL want OR NOT err STREQUAL "")
            message(FATAL_ERROR "README's `${args}` prints, with status ${rc}:\n${out}${err}\nnot what the README shows:\n${want}")
        endif()
        math(EXPR shown "${shown} + 1")
        set(args "")
    endif()
    set(command "")
    if(line MATCHES "^\\$ ([^ ]*/)?tavrel-audio-records (.*)$")
        set(command "${CMAKE_MATCH_2}")
    endif()
    if(NOT command STREQUAL "" AND NOT command MATCHES "[|<>]")
        set(args "${command}")
        set(want "")
    elseif(NOT args STREQUAL "")
        string(APPEND want "${line}\n")
    endif()
endforeach()
# The --version and layout samples at least.
if(shown LESS 2)
    message(FATAL_ERROR "the README shows ${shown} commands with their output, not 2 or more")
endif()
