# moc reads every header a file includes that it can find on the include
# path, Qt's and the system's too, only to learn macros: about a second a
# file, for output that is the same without them (moc knows Qt's own
# macros). That was most of each program's AUTOMOC step, and AUTOMOC runs in
# full in every new build folder, where ccache cannot help. Every target
# with C++ sources gets a moc that is told only the project's own folders.
function(orvane_moc_own_headers_only)
    get_target_property(moc Qt6::moc IMPORTED_LOCATION)
    if(NOT moc)
        return()
    endif()
    set(ORVANE_QT_MOC "${moc}")
    set(wrapper "${CMAKE_BINARY_DIR}/moc-own-headers.sh")
    configure_file("${CMAKE_SOURCE_DIR}/cmake/moc-own-headers.sh.in" "${wrapper}" @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    orvane_compiled_targets(${CMAKE_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
        endif()
    endforeach()
endfunction()
