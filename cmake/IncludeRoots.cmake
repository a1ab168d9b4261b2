# Include roots of their own for each library, staged in the build tree as links to the headers:
#   <build>/include/<target>/<folder>/<name>.h -> <source>/<folder>/<name>.h
# A library exposes only its own root (PUBLIC) and sees the roots of the libraries it links, so includes keep
# their "<folder>/<name>.h" form while a header of a folder above, or of a subfolder that is a library of its
# own (platform/gui, addresses/widgets), is not found. Generated headers of a library go into its root
# (tarnpost_include_root returns the staged folder in <target>_STAGED_DIR).

# Links the headers of the current source folder into the root of <target> and adds the root to the target.
function(tarnpost_include_root target)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    tarnpost_stage_headers(${root}/${folder} ${CMAKE_CURRENT_SOURCE_DIR})
    target_include_directories(${target} PUBLIC ${root})
    set(${target}_STAGED_DIR ${root}/${folder} PARENT_SCOPE)
endfunction()

# Links every header of <source> into <staged>; links whose header is gone are removed.
function(tarnpost_stage_headers staged source)
    file(MAKE_DIRECTORY ${staged})
    file(GLOB links LIST_DIRECTORIES false ${staged}/*)
    foreach(link ${links})
        if(IS_SYMLINK ${link} AND NOT EXISTS ${link})
            file(REMOVE ${link})
        endif()
    endforeach()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
    foreach(header ${headers})
        if(NOT IS_SYMLINK ${staged}/${header})
            file(CREATE_LINK ${source}/${header} ${staged}/${header} SYMBOLIC)
        endif()
    endforeach()
endfunction()
