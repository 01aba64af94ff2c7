# SPDX-License-Identifier: Apache-2.0
# Runs the example program for one CASE and checks its exit status and
# output. In: CASE, PROGRAM, EMULATOR (may be empty), SAMPLE (the committed
# sample file), WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN}
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    message("$ port_example ${ARGN}\n${_out}${_err}")
    set(rc "${_rc}" PARENT_SCOPE)
    set(out "${_out}" PARENT_SCOPE)
    set(err "${_err}" PARENT_SCOPE)
endfunction()

function(expect_rc want)
    if(NOT rc STREQUAL "${want}")
        message(FATAL_ERROR "exit status ${rc}, want ${want}")
    endif()
endfunction()

# Every regex must match stdout.
function(expect_out)
    foreach(_re IN LISTS ARGN)
        if(NOT out MATCHES "${_re}")
            message(FATAL_ERROR "output lacks /${_re}/")
        endif()
    endforeach()
endfunction()

function(expect_count regex want)
    string(REGEX MATCHALL "${regex}" _all "${out}")
    list(LENGTH _all _n)
    if(NOT _n EQUAL want)
        message(FATAL_ERROR "/${regex}/ occurs ${_n} times, want ${want}")
    endif()
endfunction()

# A failed run: nothing on stdout, exactly one line on stderr matching regex.
function(expect_one_line_error regex)
    expect_rc(1)
    if(NOT out STREQUAL "")
        message(FATAL_ERROR "a failed run printed to stdout")
    endif()
    if(NOT err MATCHES "^port_example: [^\n]*\n$")
        message(FATAL_ERROR "the error is not one line starting with the program's name")
    endif()
    if(NOT err MATCHES "${regex}")
        message(FATAL_ERROR "the error lacks /${regex}/")
    endif()
endfunction()

if(CASE STREQUAL "default")
    run()
    expect_rc(0)
    expect_out(
        "== Port 0: \"speaker\" \\(built in\\)"
        "== Port 1: \"primary output\" \\(built in\\)"
        "legacy audio_port \\(1304 bytes\\) +\\| interface AudioPort \\(344 bytes"
        "  rates: .44100, 48000, 96000. +\\|   rates: .44100, 48000, 96000."
        "  masks: .0x3, 0x3f. +\\|   masks: .0x3, 0x3f."
        "    ramp_min: 10 +\\|     rampMin: 10"
        "      address: \"bus0_media_out\" +\\|       address: \"bus0_media_out\""
        "    ext.mix {\n[^\n]*\n[^\n]*io: 13[^\n]*\n[^\n]*purpose: 1 "
        "The interface name is not a copy"
        "== Stream configuration \\(built in\\)"
        "Round trip legacy -> interface -> legacy: 12 of 72 bytes differ"
        "  padding \\(bytes 12..15, 4 differ\\): padding is written as zero"
        "  offload.version \\(bytes 16..16, 1 differ\\): the offload header is written as the current version, 0x0001"
        "  offload.size \\(bytes 18..18, 1 differ\\): the offload header's size is written as 48"
        "  offload padding \\(bytes 50..51, 2 differ\\)"
        "  padding \\(bytes 68..71, 4 differ\\)")
    expect_count("Round trip legacy -> interface -> legacy: the same 1304 bytes\\." 2)
    if(out MATCHES "UNEXPECTED")
        message(FATAL_ERROR "a carried field came back changed")
    endif()
    # This process's first ids are 1, 2, 3.
    expect_out(
        "== Effect registry"
        "add\\(handle A\\) -> id 1\nadd\\(handle B\\) -> id 2\nadd\\(handle C\\) -> id 3\n"
        "get\\(1\\) -> handle A\nget\\(2\\) -> handle B\nget\\(3\\) -> handle C\n"
        "remove\\(handle B\\); get\\(2\\) -> null\n"
        "get\\(INVALID_ID 0\\) -> null\n"
        "remove\\(handle A\\), remove\\(handle C\\); get\\(1\\) -> null, get\\(3\\) -> null\n")

elseif(CASE STREQUAL "sample")
    run(${SAMPLE})
    expect_rc(0)
    expect_out(
        "== Port 0: \"speaker\" \\(record 0 of 3 in "
        "== Port 2: \"deep buffer\" \\(record 2 of 3 in "
        "Round trip legacy -> interface -> legacy: [0-9]+ of 1304 bytes differ"
        "  name after its terminating zero \\(bytes 24..139, 116 differ\\): bytes after the terminating zero are not carried"
        "  rates.2..31. \\(bytes 152..271, 120 differ\\): entries beyond rate_count are not carried"
        "  masks.1..31. \\(bytes 280..403, 124 differ\\)"
        "  formats.1..31. \\(bytes 412..535, 124 differ\\)"
        "  gains.0..15. \\(bytes 540..1051, 512 differ\\): entries beyond gain_count are not carried"
        "  config.ext.mix.purpose \\(bytes 1232..1235, 4 differ\\): purpose is carried only for the roles source \\(1\\) and sink \\(2\\); this role is 0"
        "  config.ext after the mix arm \\(bytes 1236..1263, 28 differ\\): bytes outside the arm"
        "  ext after the mix arm \\(bytes 1276..1303, 28 differ\\)")
    expect_count("the same 1304 bytes\\." 2)
    if(out MATCHES "UNEXPECTED|Stream configuration")
        message(FATAL_ERROR "unexpected section in the output of a file run")
    endif()

elseif(CASE STREQUAL "sample_reproducible")
    run(--write-sample ${WORK_DIR}/sample-ports.bin)
    expect_rc(0)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/sample-ports.bin ${SAMPLE}
        RESULT_VARIABLE _same)
    if(NOT _same EQUAL 0)
        message(FATAL_ERROR "--write-sample no longer writes the committed sample; "
            "regenerate it: port_example --write-sample examples/sample-ports.bin")
    endif()

elseif(CASE STREQUAL "missing_file")
    run(${WORK_DIR}/no-such-file)
    expect_one_line_error("cannot open .*no-such-file: No such file or directory")

elseif(CASE STREQUAL "directory")
    run(${WORK_DIR})
    expect_one_line_error("cannot read .*: Is a directory")

elseif(CASE STREQUAL "wrong_size")
    # Empty, one byte short of a record, and one byte over two records.
    foreach(_size 0 1303 2609)
        string(REPEAT "x" ${_size} _bytes)
        file(WRITE ${WORK_DIR}/ports-${_size}.bin "${_bytes}")
        run(${WORK_DIR}/ports-${_size}.bin)
        expect_one_line_error(
            "ports-${_size}.bin holds ${_size} bytes, not a whole number of 1304-byte legacy port records")
    endforeach()

elseif(CASE STREQUAL "usage")
    run(one two)
    expect_rc(2)
    if(NOT err MATCHES "^usage: port_example")
        message(FATAL_ERROR "no usage line")
    endif()

else()
    message(FATAL_ERROR "unknown CASE ${CASE}")
endif()
