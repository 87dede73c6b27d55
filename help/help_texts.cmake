# The help texts the programs show in their help window (F1, Help Topics),
# one per program, compiled into the program that shows it: nothing to
# install beside it and no path of the build machine in it.
#   embed_help_text(TARGET FILE SYMBOL) adds to TARGET a source defining
#   `extern const char SYMBOL[]` as the text of help/FILE.
function(embed_help_text target file symbol)
  set(input ${PROJECT_SOURCE_DIR}/help/${file})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAME=${symbol}
            -P ${PROJECT_SOURCE_DIR}/help/embed_help.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/help/embed_help.cmake
    COMMENT "Embedding help/${file}")
  target_sources(${target} PRIVATE ${output})
endfunction()
