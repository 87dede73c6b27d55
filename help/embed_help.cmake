# Writes OUTPUT, a C++ source defining `extern const char NAME[]` as the text
# of INPUT (a help text of help/), so that a program carries its help with it.
file(READ ${INPUT} text)
string(FIND "${text}" ")help\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )help\"")
endif()
get_filename_component(name ${INPUT} NAME)
set(out "// Generated from help/${name}; do not edit.\nextern const char ${NAME}[];\nconst char ${NAME}[] = R\"help(${text})help\";\n")
file(WRITE ${OUTPUT}.tmp "${out}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
