# Installs the build into a fresh temporary prefix and checks what arrived there.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P check_install.cmake

cmake_minimum_required(VERSION 3.25)

function(fail message)
    message(FATAL_ERROR "install check: ${message}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    fail("cmake --install failed (${rc}):\n${out}\n${err}")
endif()

# Files that must be there.
foreach(f
        lib/tarnpost/tarnpost
        share/tarnpost/hilfe/index.html
        share/tarnpost/hilfe/hilfe.css
        share/applications/tarnpost.desktop
        share/icons/hicolor/scalable/apps/tarnpost.svg
        share/metainfo/example.tarnpost.tarnpost.metainfo.xml
        share/man/man1/tarnpost.1.gz
        share/doc/tarnpost/copyright
        share/doc/tarnpost/changelog.gz)
    if(NOT EXISTS "${PREFIX}/${f}" OR IS_DIRECTORY "${PREFIX}/${f}")
        fail("missing ${f}")
    endif()
endforeach()

# The program folder holds the program only; the help is data and lives under share/.
if(EXISTS "${PREFIX}/lib/tarnpost/hilfe")
    fail("help installed under lib/tarnpost/")
endif()

# bin/tarnpost is a relative link to the program, so the program's own folder is lib/tarnpost/ however it
# is started (it finds its help in ../../share/tarnpost/ from there), and the installation can be moved as
# a whole.
if(NOT IS_SYMLINK "${PREFIX}/bin/tarnpost")
    fail("bin/tarnpost is not a symbolic link")
endif()
file(READ_SYMLINK "${PREFIX}/bin/tarnpost" link)
if(NOT link STREQUAL "../lib/tarnpost/tarnpost")
    fail("bin/tarnpost points to '${link}'")
endif()
execute_process(COMMAND test -x "${PREFIX}/bin/tarnpost" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    fail("the program is not executable")
endif()

# The menu entry: every key the desktop needs, with the values it must have.
file(STRINGS "${PREFIX}/share/applications/tarnpost.desktop" entry)
list(GET entry 0 group)
if(NOT group STREQUAL "[Desktop Entry]")
    fail("desktop file starts with '${group}'")
endif()
foreach(line "Type=Application" "Name=Tarnpost" "Exec=tarnpost" "Icon=tarnpost" "Terminal=false")
    if(NOT line IN_LIST entry)
        fail("desktop file lacks '${line}'")
    endif()
endforeach()

# The menu entry and the AppStream metadata as the desktop's own tools read them (when installed).
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/tarnpost.desktop"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
        fail("desktop-file-validate: ${out}${err}")
    endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net
            "${PREFIX}/share/metainfo/example.tarnpost.tarnpost.metainfo.xml"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        fail("appstreamcli validate: ${out}${err}")
    endif()
endif()

file(READ "${PREFIX}/share/icons/hicolor/scalable/apps/tarnpost.svg" icon)
if(NOT icon MATCHES "<svg")
    fail("the icon is not an SVG image")
endif()

# Every local link and image of the help leads to an installed file.
file(GLOB pages "${PREFIX}/share/tarnpost/hilfe/*.html")
list(LENGTH pages count)
if(count LESS 2)
    fail("help has ${count} pages")
endif()
foreach(page ${pages})
    file(READ "${page}" html)
    string(REGEX MATCHALL "(href|src)=\"[^\"]*\"" refs "${html}")
    foreach(ref ${refs})
        string(REGEX REPLACE "^(href|src)=\"([^\"#]*).*\"$" "\\2" target "${ref}")
        if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
            continue()
        endif()
        get_filename_component(dir "${page}" DIRECTORY)
        if(NOT EXISTS "${dir}/${target}")
            get_filename_component(name "${page}" NAME)
            fail("${name} links to missing '${target}'")
        endif()
    endforeach()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "install check passed")
