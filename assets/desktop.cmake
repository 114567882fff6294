# The desktop menu entry and the AppStream description of the program. The
# entry names the program by its installed path, so it is written at install
# time, for the prefix given then (cmake --install build --prefix /x).
set(ORVANE_DESKTOP_TEMPLATE "${CMAKE_CURRENT_SOURCE_DIR}/org.orvane.Orvane.desktop")
install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    if(NOT IS_ABSOLUTE \"\${prefix}\")
        get_filename_component(prefix \"\${prefix}\" ABSOLUTE)
    endif()
    set(ORVANE_INSTALLED_PROGRAM \"\${prefix}/${CMAKE_INSTALL_LIBDIR}/orvane/orvane\")
    set(applications \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\")
    message(STATUS \"Installing: \${applications}/org.orvane.Orvane.desktop\")
    configure_file(\"${ORVANE_DESKTOP_TEMPLATE}\" \"\${applications}/org.orvane.Orvane.desktop\" @ONLY)
")
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/org.orvane.Orvane.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
