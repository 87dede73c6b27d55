# Writes help2man's include file for one program: the program's help text
# (help/PROGRAM.txt, the guide its help window shows), kept as it is laid
# out, as the DESCRIPTION, then the sections of PROGRAM.h2m.
#   cmake -DHELP=help/P.txt -DSECTIONS=P.h2m -DOUTPUT=P-include.h2m -P help2man_include.cmake
file(READ ${SECTIONS} sections)
set(text "")
if(HELP)
  file(STRINGS ${HELP} lines)
  set(text "[DESCRIPTION]\n.nf\n")
  foreach(line IN LISTS lines)
    # troff: a backslash is written \e; a line may not begin with . or '.
    string(REPLACE "\\" "\\e" line "${line}")
    if(line MATCHES "^[.']")
      set(line "\\&${line}")
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  string(APPEND text ".fi\n\n")
endif()
file(WRITE ${OUTPUT} "${text}${sections}")
