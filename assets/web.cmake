# The web page template in the program folder's "Orvane Web" folder. Pages
# the program generates live in that folder too, so it is never cleaned.
set(ORVANE_WEB_TEMPLATE_SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/web/orvane_web_page.htm")
set(ORVANE_WEB_TEMPLATE_PLACED "${ORVANE_PROGRAM_DIR}/Orvane Web/orvane_web_page.htm")

# A target rather than a declared output, so that cleaning the build never
# deletes anything in the program folder.
add_custom_target(orvane_web_template ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ORVANE_PROGRAM_DIR}/Orvane Web"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
        "${ORVANE_WEB_TEMPLATE_SOURCE}" "${ORVANE_WEB_TEMPLATE_PLACED}"
    DEPENDS "${ORVANE_WEB_TEMPLATE_SOURCE}"
    COMMENT "Placing the web page template"
    VERBATIM)

if(NOT DEFINED ORVANE_INSTALL_PROGRAM_DIR)
    set(ORVANE_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/orvane")
endif()
install(FILES "${ORVANE_WEB_TEMPLATE_SOURCE}"
    DESTINATION "${ORVANE_INSTALL_PROGRAM_DIR}/Orvane Web")
