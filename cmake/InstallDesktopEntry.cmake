# Run by `cmake --install`: writes the desktop entry with the executable's final path, which only the install
# knows (its prefix may be given on the command line). Expects TOLVENMARK_DESKTOP_TEMPLATE, TOLVENMARK_BINDIR and
# TOLVENMARK_DATADIR.
foreach(kind BINDIR DATADIR)
    if(IS_ABSOLUTE "${TOLVENMARK_${kind}}")
        set(${kind} "${TOLVENMARK_${kind}}")
    else()
        set(${kind} "${CMAKE_INSTALL_PREFIX}/${TOLVENMARK_${kind}}")
    endif()
endforeach()

# The Exec key's quoting: a path with reserved characters goes in double quotes with ", `, $ and \ escaped, then
# the value's own escaping doubles each backslash; % is written %%.
set(exec "${BINDIR}/tolvenmark")
if(exec MATCHES "[^A-Za-z0-9_./+,:@=-]")
    string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\\\"" exec "${exec}")
    string(REPLACE "`" "\\\\`" exec "${exec}")
    string(REPLACE "$" "\\\\$" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
set(TOLVENMARK_INSTALLED_EXECUTABLE "${exec}")

set(entry "$ENV{DESTDIR}${DATADIR}/applications/org.tolvenmark.Tolvenmark.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${TOLVENMARK_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
