# Install-time step: writes the desktop entry with the installed program's
# path in Exec and installs it like any other file (DESTDIR and the install
# manifest included). Set by the caller: CORVANE_DESKTOP_TEMPLATE,
# CORVANE_DESKTOP_STAGING, CORVANE_DESKTOP_FILE_NAME, CORVANE_BINDIR,
# CORVANE_DATADIR, CORVANE_EXECUTABLE_NAME.

if(IS_ABSOLUTE "${CORVANE_BINDIR}")
  set(program "${CORVANE_BINDIR}/${CORVANE_EXECUTABLE_NAME}")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${CORVANE_BINDIR}/${CORVANE_EXECUTABLE_NAME}")
endif()

# Exec is a command line: a path with a reserved character goes in double
# quotes with ", `, $ and \ escaped, and then, as the key's value is a string,
# every backslash is doubled once more. A literal % is written %%.
set(exec "${program}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" CORVANE_DESKTOP_EXEC "${exec}")

# One staged copy per destination, so that installs into different places
# (a test's prefix, CPack's staging tree) never share a file.
string(MD5 destination_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(staged "${CORVANE_DESKTOP_STAGING}/${destination_key}/${CORVANE_DESKTOP_FILE_NAME}")
configure_file("${CORVANE_DESKTOP_TEMPLATE}" "${staged}" @ONLY)

if(IS_ABSOLUTE "${CORVANE_DATADIR}")
  set(applications "${CORVANE_DATADIR}/applications")
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${CORVANE_DATADIR}/applications")
endif()
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${staged}")
