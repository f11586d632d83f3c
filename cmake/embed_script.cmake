# Writes a text file (a page script, an interface description) into a C++
# source as a byte array, and a header that declares it, so the text stays a
# real file in the tree. Called as:
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DHEADER=<file.hpp> -DNAME=<constant>
#         -DNAMESPACE=<namespace> -P embed_script.cmake
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
get_filename_component(script_name ${INPUT} NAME)
file(WRITE ${HEADER}.tmp
  "// Generated from ${script_name}; do not edit.\n"
  "#pragma once\n"
  "#include <string_view>\n"
  "namespace ${NAMESPACE} {\n"
  "extern const std::string_view ${NAME};\n"
  "}\n")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${script_name}; do not edit.\n"
  "#include <string_view>\n"
  "namespace ${NAMESPACE} {\n"
  "namespace { constexpr char kBytes[] = {${bytes}}; }\n"
  "extern const std::string_view ${NAME};\n"
  "const std::string_view ${NAME}{kBytes, sizeof kBytes};\n"
  "}\n")
file(RENAME ${HEADER}.tmp ${HEADER})
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
