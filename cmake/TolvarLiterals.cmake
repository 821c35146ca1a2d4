# Narrow string literals are code page 932 bytes (-fexec-charset=CP932 for all
# C++ sources). One rule makes the exception: a source that includes Qt,
# directly or through one of our headers, is compiled with UTF-8 literals.
# Qt's headers pull in <chrono>, whose unit suffixes hold a character that code
# page 932 lacks, and Qt reads narrow strings as UTF-8 anyway; such sources
# write Japanese texts as u"" literals, and code page 932 texts stay in sources
# free of Qt. The rule runs over every target that links Qt once all targets
# exist, so a new file is covered without being named anywhere; an edit of a
# scanned file re-runs the configure step, so a new Qt include is seen too.

# Sets out to TRUE when file includes Qt, itself or through an included header
# of ours (looked up beside it, then under platform/, control/ and the root).
function(_tolvar_includes_qt file out)
  string(MD5 key "${file}")
  get_property(known GLOBAL PROPERTY _tolvar_qt_${key} SET)
  if(known)
    get_property(result GLOBAL PROPERTY _tolvar_qt_${key})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  # FALSE while it is being read, so that an include cycle ends.
  set_property(GLOBAL PROPERTY _tolvar_qt_${key} FALSE)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  set(result FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*<Q")
      set(result TRUE)
    elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
      foreach(root ${dir} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/control ${CMAKE_SOURCE_DIR})
        if(EXISTS ${root}/${CMAKE_MATCH_1})
          _tolvar_includes_qt(${root}/${CMAKE_MATCH_1} result)
          break()
        endif()
      endforeach()
    endif()
    if(result)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _tolvar_qt_${key} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_tolvar_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tolvar_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_tolvar_apply_literal_charsets)
  _tolvar_targets_under(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT libs MATCHES "Qt6::")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\.(cpp|cc|cxx)$" OR src MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      if(NOT EXISTS ${path})
        continue()
      endif()
      _tolvar_includes_qt(${path} qt)
      if(qt)
        set_property(SOURCE ${path} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -fexec-charset=UTF-8)
      endif()
    endforeach()
  endforeach()
endfunction()

# At the end of the top-level file, whatever is added after this line.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tolvar_apply_literal_charsets)
