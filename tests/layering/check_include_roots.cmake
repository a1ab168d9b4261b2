# Builds each include probe of tests/layering/CMakeLists.txt in the build folder and checks its outcome: a
# "fails" probe must fail because its header is not found (not for any other reason), a "compiles" probe must
# compile.
#
#   cmake -DBUILD_DIR=<build folder> -DPROBES=<target|outcome|header|library,...> -P check_include_roots.cmake

string(REPLACE "," ";" probes "${PROBES}")
set(problems 0)
foreach(probe ${probes})
    string(REPLACE "|" ";" fields "${probe}")
    list(GET fields 0 target)
    list(GET fields 1 outcome)
    list(GET fields 2 header)
    list(GET fields 3 library)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REPLACE "." "\\." headerPattern "${header}")
    if(outcome STREQUAL "fails")
        # GCC: "app/program.h: No such file or directory"; clang: "'app/program.h' file not found".
        if(result EQUAL 0)
            message("${library}: #include \"${header}\" compiled, but its folder lies above or beside the library")
            math(EXPR problems "${problems} + 1")
        elseif(NOT output MATCHES "${headerPattern}'?:? (No such file or directory|file not found)")
            message("${library}: #include \"${header}\" failed, but not for want of the header:\n${output}")
            math(EXPR problems "${problems} + 1")
        endif()
    elseif(NOT result EQUAL 0)
        message("${library}: #include \"${header}\" does not compile:\n${output}")
        math(EXPR problems "${problems} + 1")
    endif()
endforeach()

if(problems GREATER 0)
    message(FATAL_ERROR "${problems} include probe(s) gave the wrong outcome")
endif()
message("include roots: ok")
