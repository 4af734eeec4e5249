# strov_generate(<target> NAME <name> INPUT <file.strov>)
# Runs strovgen at build time on a language description and compiles the
# generated tables into <target>. The generated header is included as
# "strov/<name>_tables.h" and declares namespace strov_<name> (tokens, symbols,
# rules, scanner and parse tables in the formats of tesk/strov_tables.h).
function(strov_generate target)
  cmake_parse_arguments(S "" "NAME;INPUT" "" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/strovgen/${S_NAME})
  set(header ${out_dir}/strov/${S_NAME}_tables.h)
  set(source ${out_dir}/strov/${S_NAME}_tables.cpp)
  file(MAKE_DIRECTORY ${out_dir}/strov)
  # One rule per output, however many targets of the folder compile it.
  get_property(done DIRECTORY PROPERTY STROVGEN_RULE_${S_NAME})
  if(NOT done)
    set_property(DIRECTORY PROPERTY STROVGEN_RULE_${S_NAME} TRUE)
    add_custom_command(
      OUTPUT ${header} ${source}
      COMMAND strovgen ${S_INPUT} ${header} ${source} strov/${S_NAME}_tables.h
      DEPENDS strovgen ${S_INPUT}
      COMMENT "Generating Strov tables for ${S_NAME}"
      VERBATIM)
  endif()
  target_sources(${target} PRIVATE ${header} ${source})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
