# The pictures of the program folder: the default window background, the
# web page's background and title images, and the program icon. They are
# drawn by tools/make_pictures and copied into the program folder only where
# no file of that name exists yet.
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/make_pictures ${CMAKE_BINARY_DIR}/tools/make_pictures)

set(ORVANE_PICTURES_DIR "${CMAKE_BINARY_DIR}/pictures")
set(ORVANE_ICONS_DIR "${CMAKE_BINARY_DIR}/icons")
set(ORVANE_ICON_32 "${ORVANE_ICONS_DIR}/32x32/orvane.png")
set(ORVANE_ICON_256 "${ORVANE_ICONS_DIR}/256x256/orvane.png")

set(drawn_pictures
    "${ORVANE_PICTURES_DIR}/school of fish.jpg"
    "${ORVANE_PICTURES_DIR}/orvane_web_background.gif"
    "${ORVANE_PICTURES_DIR}/orvane_web_title.gif"
)
add_custom_command(
    OUTPUT ${drawn_pictures} "${ORVANE_ICON_32}" "${ORVANE_ICON_256}"
    COMMAND make_pictures "${ORVANE_PICTURES_DIR}" "${ORVANE_ICONS_DIR}"
    DEPENDS make_pictures
    COMMENT "Drawing the shipped pictures"
    VERBATIM)

set(copy_if_missing "${CMAKE_SOURCE_DIR}/tools/make_pictures/copy_if_missing.cmake")
set(place_commands)
foreach(pair
        "school of fish.jpg|school of fish.jpg"
        "orvane_web_background.gif|Orvane Web/orvane_web_background.gif"
        "orvane_web_title.gif|Orvane Web/orvane_web_title.gif")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 drawn)
    list(GET pair 1 placed)
    list(APPEND place_commands COMMAND ${CMAKE_COMMAND}
        "-DSOURCE=${ORVANE_PICTURES_DIR}/${drawn}"
        "-DDESTINATION=${ORVANE_PROGRAM_DIR}/${placed}"
        -P "${copy_if_missing}")
endforeach()
# The window's own icon, beside the program file.
list(APPEND place_commands COMMAND ${CMAKE_COMMAND}
    "-DSOURCE=${ORVANE_ICON_32}"
    "-DDESTINATION=${ORVANE_PROGRAM_DIR}/orvane.png"
    -P "${copy_if_missing}")
add_custom_target(orvane_pictures ALL
    ${place_commands}
    DEPENDS ${drawn_pictures} "${ORVANE_ICON_32}" "${ORVANE_ICON_256}" "${copy_if_missing}"
    COMMENT "Placing missing pictures in the program folder"
    VERBATIM)

# Installed beside the program file, which looks for them there.
set(ORVANE_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/orvane")
install(FILES "${ORVANE_PICTURES_DIR}/school of fish.jpg"
    DESTINATION "${ORVANE_INSTALL_PROGRAM_DIR}")
install(FILES "${ORVANE_ICON_32}" DESTINATION "${ORVANE_INSTALL_PROGRAM_DIR}")
install(FILES "${ORVANE_PICTURES_DIR}/orvane_web_background.gif"
              "${ORVANE_PICTURES_DIR}/orvane_web_title.gif"
    DESTINATION "${ORVANE_INSTALL_PROGRAM_DIR}/Orvane Web")
install(FILES "${ORVANE_ICON_32}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps")
install(FILES "${ORVANE_ICON_256}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
