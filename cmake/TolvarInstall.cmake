# What `cmake --install BUILD` puts into the prefix (the folders of
# cmake/TolvarLayout.cmake), with run paths relative to the files, so the
# prefix can be staged (DESTDIR) or moved as a whole:
#   BINDIR                      the programs (host, tools, installer, uninstaller)
#   LIBDIR                      libtolvarplatform.so.1, LIBDIR/cmake/Tolvar the
#                               CMake package, LIBDIR/pkgconfig/tolvar.pc
#   LIBDIR/tolvar               Tolvar.ocx, the control module, and its help Tolvar.hlp
#   INCLUDEDIR/tolvar/{base,ole,ui}   the public headers, the Win32/OLE-style surface
#   INCLUDEDIR/tolvar/widget, LIBDIR and LIBDIR/qt6/plugins/designer   the Qt
#                               widget (Tolvar::widget, a component of the
#                               package) and its Designer plugin
#   DATADIR/applications, icons, metainfo, man/man1, doc/tolvar
#                               the host's menu entry, icons and AppStream
#                               file, the manual pages, the licence;
#                               DATADIR/tolvar/translations the host's translations
# Nothing is written into the build tree while installing.
include(CMakePackageConfigHelpers)

set(TOLVAR_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tolvar)
set(TOLVAR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tolvar)
set(TOLVAR_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Inside the tree the package's names work too (examples/ use them).
add_library(Tolvar::platform ALIAS tolvarplatform)
# The headers want the language of the library; a consumer of a library built
# with the sanitizers links their runtimes.
target_compile_features(tolvarplatform PUBLIC cxx_std_20)
if(TOLVAR_SANITIZE)
  target_link_options(tolvarplatform INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
endif()

# Public headers: every header of platform/base, ole and ui, except the
# internal ones: a header that includes Qt belongs to platform/ui alone and is
# named *_p.h or kept in an internal/ folder (not globbed here); one that
# includes Qt under another name is left out by the check of
# cmake/TolvarLiterals.cmake; one that only the platform, its tools and the
# tests use says so in a line of its own starting "// Not installed".
function(_tolvar_install_headers)
  foreach(area base ole ui)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/${area}/*.h)
    foreach(header IN LISTS headers)
      if(header MATCHES "_p\\.h$")
        continue()
      endif()
      file(STRINGS ${header} internal REGEX "^// Not installed" LIMIT_COUNT 1)
      if(internal)
        continue()
      endif()
      _tolvar_includes_qt(${header} qt)
      if(NOT qt)
        install(FILES ${header} DESTINATION ${TOLVAR_INSTALL_INCLUDEDIR}/${area})
      endif()
    endforeach()
  endforeach()
endfunction()

# The host's menu entry names the program by name, as a distribution installs
# it, so it is the same file for every prefix; its icons are the SVG, the
# PNGs made from it (platform/ui) and the symbolic variant. With them the
# AppStream file, the manual pages (docs/man) and the licence.
function(_tolvar_install_desktop_files)
  install(FILES ${PROJECT_SOURCE_DIR}/host/org.tolvar.Host.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/ui/icons/org.tolvar.Host.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/ui/icons/org.tolvar.Host-symbolic.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/symbolic/apps)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons/hicolor/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor FILES_MATCHING PATTERN "*.png")
  # The AppStream file names the version and the address of the pictures.
  configure_file(${PROJECT_SOURCE_DIR}/host/org.tolvar.Host.metainfo.xml
                 ${CMAKE_BINARY_DIR}/share/metainfo/org.tolvar.Host.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/share/metainfo/org.tolvar.Host.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  get_property(pages GLOBAL PROPERTY TOLVAR_MAN_PAGES)
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvar)
endfunction()

# tolvar.pc: the platform library for a build without CMake. Its folders are
# relative to its own place (${pcfiledir}), so it moves with the prefix.
# tolvar.pc, or tolvar-widget.pc for the Qt widget, from its template.
function(_tolvar_write_pkgconfig name out)
  file(RELATIVE_PATH to_prefix ${CMAKE_INSTALL_PREFIX}/${TOLVAR_INSTALL_PKGCONFIGDIR} ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  foreach(dir LIBDIR INCLUDEDIR BINDIR)
    if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
      set(PC_${dir} ${CMAKE_INSTALL_${dir}})
    else()
      set(PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  set(PC_PREFIX "\${pcfiledir}/${to_prefix}")
  set(PC_MODULEDIR "\${libdir}/${TOLVAR_MODULE_FOLDER_NAME}")
  set(PC_LIBS "-L\${libdir} -ltolvarplatform")
  set(PC_SANITIZE)
  if(TOLVAR_SANITIZE)
    set(PC_SANITIZE " -fsanitize=address,undefined")
    string(APPEND PC_LIBS "${PC_SANITIZE}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${out} @ONLY)
endfunction()

# The targets that `cmake --install` installs, by folder; a test that installs
# builds them first (tolvar-installed).
function(_tolvar_install)
  set(programs tolvarregsvr tolvar-host tolvarreg tolvarrc Winhlp32)
  # The installer and the uninstaller, once their folders are part of the build.
  foreach(target galverin dornelk)
    if(TARGET ${target})
      list(APPEND programs ${target})
    endif()
  endforeach()
  install(TARGETS tolvarplatform EXPORT TolvarTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${TOLVAR_INSTALL_INCLUDEDIR})
  set_target_properties(tolvarplatform PROPERTIES EXPORT_NAME platform)
  tolvar_relative_rpath(Tolvar ${TOLVAR_INSTALL_MODULEDIR})
  install(TARGETS Tolvar EXPORT TolvarTargets LIBRARY DESTINATION ${TOLVAR_INSTALL_MODULEDIR})
  # The control's help beside it, where a container finds it (the host's F1).
  set(help)
  if(TARGET tolvar-help)
    install(FILES $<TARGET_FILE_DIR:Tolvar>/Tolvar.hlp DESTINATION ${TOLVAR_INSTALL_MODULEDIR})
    set(help tolvar-help)
  endif()
  set_target_properties(Tolvar PROPERTIES EXPORT_NAME ocx)
  foreach(program IN LISTS programs)
    tolvar_relative_rpath(${program} ${CMAKE_INSTALL_BINDIR})
  endforeach()
  install(TARGETS tolvarregsvr EXPORT TolvarTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_target_properties(tolvarregsvr PROPERTIES EXPORT_NAME regsvr)
  list(REMOVE_ITEM programs tolvarregsvr)
  install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The Qt widget: a component of its own, so that a container that wants
  # only the platform needs no Qt to find the package.
  set(widget)
  if(TARGET tolvarwidget)
    tolvar_relative_rpath(tolvarwidget ${CMAKE_INSTALL_LIBDIR})
    tolvar_relative_rpath(tolvardesigner ${CMAKE_INSTALL_LIBDIR}/qt6/plugins/designer)
    install(TARGETS tolvarwidget EXPORT TolvarWidgetTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/widget/TolvarWidget.h DESTINATION ${TOLVAR_INSTALL_INCLUDEDIR}/widget)
    install(TARGETS tolvardesigner LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qt6/plugins/designer)
    install(EXPORT TolvarWidgetTargets NAMESPACE Tolvar:: DESTINATION ${TOLVAR_INSTALL_CMAKEDIR})
    set(widget tolvarwidget tolvardesigner)
  endif()

  add_custom_target(tolvar-installed)
  add_dependencies(tolvar-installed tolvarplatform Tolvar tolvarregsvr ${programs} ${help} ${widget} tolvar-man)

  _tolvar_install_headers()
  _tolvar_install_desktop_files()

  install(EXPORT TolvarTargets NAMESPACE Tolvar:: DESTINATION ${TOLVAR_INSTALL_CMAKEDIR})
  set(TOLVAR_OCX_FILE ${TOLVAR_INSTALL_MODULEDIR}/Tolvar.ocx)
  set(TOLVAR_INCLUDE_DIR ${TOLVAR_INSTALL_INCLUDEDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TolvarConfig.cmake.in
                                ${CMAKE_CURRENT_BINARY_DIR}/install/TolvarConfig.cmake
                                INSTALL_DESTINATION ${TOLVAR_INSTALL_CMAKEDIR}
                                PATH_VARS TOLVAR_OCX_FILE TOLVAR_INCLUDE_DIR)
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/install/TolvarConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/TolvarConfig.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/install/TolvarConfigVersion.cmake
          DESTINATION ${TOLVAR_INSTALL_CMAKEDIR})
  _tolvar_write_pkgconfig(tolvar ${CMAKE_CURRENT_BINARY_DIR}/install/tolvar.pc)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/tolvar.pc DESTINATION ${TOLVAR_INSTALL_PKGCONFIGDIR})
  if(widget)
    _tolvar_write_pkgconfig(tolvar-widget ${CMAKE_CURRENT_BINARY_DIR}/install/tolvar-widget.pc)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/tolvar-widget.pc DESTINATION ${TOLVAR_INSTALL_PKGCONFIGDIR})
  endif()
endfunction()

# Once every folder has made its targets.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tolvar_install)
