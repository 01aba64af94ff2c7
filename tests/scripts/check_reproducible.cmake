# SPDX-License-Identifier: Apache-2.0
# The packages are reproducible: two clean builds of this tree, copied into
# two folders of different names and depths, built with the same
# SOURCE_DATE_EPOCH, give byte-identical packages.
# In: ROOT (the project), WORK_DIR, GENERATOR, CXX.
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(GLOB _entries RELATIVE ${ROOT} ${ROOT}/*)
list(REMOVE_ITEM _entries build .git)
set(_epoch 1700000000)
set(_copies ${WORK_DIR}/a/src ${WORK_DIR}/second/checkout/tavrel-audio)
foreach(_src IN LISTS _copies)
    foreach(_entry IN LISTS _entries)
        file(COPY ${ROOT}/${_entry} DESTINATION ${_src})
    endforeach()
    run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${_epoch}
        ${CMAKE_COMMAND} -S ${_src} -B ${_src}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF)
    run(${CMAKE_COMMAND} --build ${_src}/build)
    run(cpack -G DEB --config ${_src}/build/CPackConfig.cmake -B ${_src}/packages)
endforeach()

list(GET _copies 0 _first)
list(GET _copies 1 _second)
file(GLOB _packages RELATIVE ${_first}/packages ${_first}/packages/*.deb ${_first}/packages/*.ddeb)
file(GLOB _others RELATIVE ${_second}/packages ${_second}/packages/*.deb ${_second}/packages/*.ddeb)
if(NOT _packages OR NOT _packages STREQUAL _others)
    message(FATAL_ERROR "the builds made different packages:\n${_packages}\n${_others}")
endif()
set(_differ "")
foreach(_deb IN LISTS _packages)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${_first}/packages/${_deb} ${_second}/packages/${_deb} RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        list(APPEND _differ ${_deb})
    endif()
endforeach()
if(_differ)
    message(FATAL_ERROR "not byte-identical between ${_first} and ${_second}: ${_differ}")
endif()
message(STATUS "byte-identical from two folders: ${_packages}")
