# Where the package's files go when installed, and how the platform library
# finds the others from its own place.
#
#   CMAKE_INSTALL_BINDIR              the programs
#   CMAKE_INSTALL_LIBDIR              the platform library, the CMake package
#                                     (cmake/Tolvar) and tolvar.pc (pkgconfig)
#   TOLVAR_INSTALL_MODULEDIR          the control module, Tolvar.ocx
#                                     (LIBDIR/tolvar, a folder of the package's own)
#
# A distribution sets CMAKE_INSTALL_PREFIX=/usr and, for example,
# CMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu; run paths and the platform's
# relations follow from these, so the installed tree may also be staged
# (DESTDIR) or moved as a whole.
include(GNUInstallDirs)

set(TOLVAR_MODULE_FOLDER_NAME tolvar)
set(TOLVAR_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/${TOLVAR_MODULE_FOLDER_NAME})

# The install folders' relations, from the library folder: compiled into the
# platform library, which finds the help viewer and the module with them.
file(RELATIVE_PATH TOLVAR_LIB_TO_BIN ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_BINDIR})

# The build tree has its own layout (bin/ holds the programs and Tolvar.ocx,
# lib/ the library); a file beside the built library says so, and an
# installed library, which has none beside it, uses the relations above.
file(WRITE ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/tolvar-build-layout
     "# The build tree's layout, for the platform library built here.\nprograms=../bin\nmodules=../bin\n")

# Run paths of what is installed, relative to each file's folder, set on the
# installed targets (cmake/TolvarInstall.cmake). A packager's
# CMAKE_INSTALL_RPATH (empty for none) replaces them.
function(tolvar_relative_rpath target install_dir)
  if(DEFINED CMAKE_INSTALL_RPATH)
    return()
  endif()
  if(IS_ABSOLUTE ${install_dir})
    set(from ${install_dir})
  else()
    set(from ${CMAKE_INSTALL_PREFIX}/${install_dir})
  endif()
  file(RELATIVE_PATH rel ${from} ${CMAKE_INSTALL_FULL_LIBDIR})
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rpath "$ORIGIN")
  else()
    set(rpath "$ORIGIN/${rel}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
endfunction()
