# Installs the build into a scratch prefix, then builds and runs the consumer
# against it through find_package and through pkg-config.
# In: BUILD_DIR, WORK_DIR, SOURCE_DIR, CXX, LIBDIR, and for cross builds
# TOOLCHAIN and EMULATOR (both may be empty).
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0)
        string(REPLACE ";" " " _cmd "${ARGN}")
        message(FATAL_ERROR "failed (${_rc}): ${_cmd}\n${_out}")
    endif()
    set(OUT "${_out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(_prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${_prefix})

set(_configure -S ${SOURCE_DIR} -B ${WORK_DIR}/find_package
    -DCMAKE_PREFIX_PATH=${_prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
if(TOOLCHAIN)
    list(APPEND _configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${_prefix})
endif()
run(${CMAKE_COMMAND} ${_configure})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/find_package)
run(${EMULATOR} ${WORK_DIR}/find_package/consumer)
message(STATUS "find_package consumer: ${OUT}")

run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${_prefix}/${LIBDIR}/pkgconfig
    pkg-config --cflags --libs tavrel-audio-common-util)
string(STRIP "${OUT}" _flags)
separate_arguments(_flags UNIX_COMMAND "${_flags}")
run(${CXX} -std=c++17 ${SOURCE_DIR}/main.cpp ${_flags} -o ${WORK_DIR}/pkg-config-consumer)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${_prefix}/${LIBDIR}
    ${EMULATOR} ${WORK_DIR}/pkg-config-consumer)
message(STATUS "pkg-config consumer: ${OUT}")
