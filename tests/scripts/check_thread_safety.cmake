# SPDX-License-Identifier: Apache-2.0
# Proves that the lock annotations reach clang's analysis: a snippet that
# touches guarded data with its lock held compiles under -Wthread-safety
# -Werror, and the same snippet without the lock does not.
# In: CXX (a clang++), ROOT, WORK_DIR.
file(MAKE_DIRECTORY ${WORK_DIR})
function(compile name body expect_ok)
    set(_tu ${WORK_DIR}/${name}.cpp)
    file(WRITE ${_tu} "#include \"utils/Mutex.h\"
struct Guarded {
    tavrel::StdMutex stdLock;
    tavrel::Mutex posixLock;
    int a TAVREL_GUARDED_BY(stdLock) = 0;
    int b TAVREL_GUARDED_BY(posixLock) = 0;
    void touch() { ${body} }
};
")
    execute_process(
        COMMAND ${CXX} -std=c++17 -fsyntax-only -Wthread-safety -Werror -I${ROOT} ${_tu}
        RESULT_VARIABLE _rc ERROR_VARIABLE _err)
    if(expect_ok AND NOT _rc EQUAL 0)
        message(FATAL_ERROR "${name}: locked access was rejected:\n${_err}")
    elseif(NOT expect_ok AND _rc EQUAL 0)
        message(FATAL_ERROR "${name}: unlocked access compiled: the annotations check nothing")
    endif()
endfunction()

compile(locked "{ tavrel::ScopedLock<tavrel::StdMutex> hold(stdLock); ++a; }
        posixLock.lock(); ++b; posixLock.unlock();" TRUE)
compile(std_unlocked "++a;" FALSE)
compile(posix_unlocked "++b;" FALSE)
compile(posix_left_locked "posixLock.lock(); ++b;" FALSE)
