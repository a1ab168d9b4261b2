# Debian's hardening flags, as dpkg-buildflags hands them to every Debian package: stack protector,
# _FORTIFY_SOURCE, format-string checks, read-only relocations and immediate binding. They apply to every
# optimised build that is not a sanitizer or fuzz build, so the tests run the same code the package ships.
# Optimisation and debug information stay with the build type; file paths stay as they are (the tests and
# the debugger find the sources by them).

option(TARNPOST_DEBIAN_BUILDFLAGS "Compile and link with Debian's hardening flags from dpkg-buildflags" ON)

if(TARNPOST_DEBIAN_BUILDFLAGS AND NOT TARNPOST_SANITIZE AND NOT TARNPOST_FUZZ
        AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                        "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            set(tarnpost_deb_${kind} ${flags})
        endforeach()
        add_compile_options(${tarnpost_deb_CPPFLAGS} ${tarnpost_deb_CXXFLAGS})
        add_link_options(${tarnpost_deb_LDFLAGS})
        message(STATUS "Debian build flags: ${tarnpost_deb_CPPFLAGS} ${tarnpost_deb_CXXFLAGS} ${tarnpost_deb_LDFLAGS}")
    else()
        message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    endif()
endif()
