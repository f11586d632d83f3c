# Writes a page script into a C++ source as a byte array, so the script stays
# a real .js file in the tree. Called as:
#   cmake -DINPUT=<file.js> -DOUTPUT=<file.cpp> -DNAME=<constant> -P embed_script.cmake
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"shell/scripts/embedded_scripts.hpp\"\n"
  "namespace corvane::shell::scripts {\n"
  "namespace { constexpr char kBytes[] = {${bytes}}; }\n"
  "const std::string_view ${NAME}{kBytes, sizeof kBytes};\n"
  "}\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
