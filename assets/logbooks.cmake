# The logbooks beside the program: "orvane.mdb", empty, and "sample.mdb" with a
# dozen dives. make_logbook never overwrites a file, so running it on every
# build only fills in what is missing and the diver's logbook is never
# replaced.
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/make_logbook ${CMAKE_BINARY_DIR}/tools/make_logbook)

set(ORVANE_LOGBOOK_SCHEMA "${CMAKE_CURRENT_SOURCE_DIR}/schema/logbook.sql")

add_custom_target(logbooks ALL
    COMMAND make_logbook --schema "${ORVANE_LOGBOOK_SCHEMA}" --out "${ORVANE_PROGRAM_DIR}/orvane.mdb"
    COMMAND make_logbook --schema "${ORVANE_LOGBOOK_SCHEMA}" --out "${ORVANE_PROGRAM_DIR}/sample.mdb" --sample
    DEPENDS make_logbook "${ORVANE_LOGBOOK_SCHEMA}"
    COMMENT "Creating the logbooks that are missing beside the program"
    VERBATIM)

# Installed copies are made fresh from the schema, never taken from the
# program folder where a diver may have logged dives.
set(shipped "${CMAKE_CURRENT_BINARY_DIR}/shipped-logbooks")
add_custom_command(
    OUTPUT "${shipped}/orvane.mdb" "${shipped}/sample.mdb"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${shipped}/orvane.mdb" "${shipped}/sample.mdb"
    COMMAND make_logbook --schema "${ORVANE_LOGBOOK_SCHEMA}" --out "${shipped}/orvane.mdb"
    COMMAND make_logbook --schema "${ORVANE_LOGBOOK_SCHEMA}" --out "${shipped}/sample.mdb" --sample
    DEPENDS make_logbook "${ORVANE_LOGBOOK_SCHEMA}"
    COMMENT "Creating the logbooks to install"
    VERBATIM)
add_custom_target(shipped_logbooks ALL DEPENDS "${shipped}/orvane.mdb" "${shipped}/sample.mdb")
install(FILES "${shipped}/orvane.mdb" "${shipped}/sample.mdb" DESTINATION "${CMAKE_INSTALL_LIBDIR}/orvane")
