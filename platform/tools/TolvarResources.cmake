# tolvar_add_resources(<target> [SCRIPT <file.trc>] [RAW <type> <id> <file>]...
#                      [INCLUDE <dir>...] [DEPENDS <target or file>...])
#
# Embeds resources in the target's own file (a program or a module of any
# suffix), where FindResource, LoadString, LoadMenu, the dialog functions and
# GetFileVersionInfo find them. SCRIPT is a resource script (see
# platform/base/Resource.h and platform/tools/ResourceCompiler.cpp); RAW adds a
# file's bytes as resource <id> of <type> (a number, a standard type such as
# RCDATA, or a name such as INSTALL_RESOURCE), for files made by the build;
# DEPENDS names what must be built first. Paths are relative to the calling
# folder. A target may call this more than once.
function(tolvar_add_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 RES "" "SCRIPT" "RAW;INCLUDE;DEPENDS")
  get_property(count TARGET ${target} PROPERTY TOLVAR_RESOURCE_RUNS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${target} PROPERTY TOLVAR_RESOURCE_RUNS ${count})

  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}.res${count})
  set(args -o ${base}.bin -d ${base}.d)
  set(deps tolvarrc)
  if(RES_SCRIPT)
    get_filename_component(script ${RES_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND args ${script})
    list(APPEND deps ${script})
  endif()
  foreach(dir IN LISTS RES_INCLUDE)
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND args -I ${dir})
  endforeach()
  list(LENGTH RES_RAW rawCount)
  set(i 0)
  while(i LESS rawCount)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET RES_RAW ${i} type)
    list(GET RES_RAW ${j} id)
    list(GET RES_RAW ${k} file)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND args --raw ${type} ${id} ${file})
    list(APPEND deps ${file})
    math(EXPR i "${i} + 3")
  endwhile()
  list(APPEND deps ${RES_DEPENDS})

  add_custom_command(OUTPUT ${base}.bin
    COMMAND tolvarrc ${args}
    DEPENDS ${deps}
    DEPFILE ${base}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  # The assembler places the compiled run in the section the platform reads.
  file(CONFIGURE OUTPUT ${base}.S CONTENT
".section .tolvar_resources,\"a\",@progbits
.balign 8
.incbin \"${base}.bin\"
.balign 8
.section .note.GNU-stack,\"\",@progbits
")
  set_source_files_properties(${base}.S PROPERTIES OBJECT_DEPENDS ${base}.bin)
  target_sources(${target} PRIVATE ${base}.S ${base}.bin)
endfunction()
