# What `cmake --install BUILD --prefix P` puts into P, laid out like the
# build's own bin/ and lib/, with run paths relative to the files
# ($ORIGIN/../lib), so the prefix can be moved as a whole:
#   bin/        the programs and Tolvar.ocx (the host finds it beside itself),
#               with the control's help Tolvar.hlp
#   share/tolvar/translations   the host's translations
#   lib/        the platform library, and lib/cmake/Tolvar the package
#   include/tolvar/{base,ole,ui}   the public headers, the Win32/OLE-style surface
#   include/tolvar/widget, lib/ and lib/qt6/plugins/designer   the Qt widget
#               (Tolvar::widget, a component of the package) and its Designer plugin
#   share/applications, share/icons   the host's menu entry and icon
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TOLVAR_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tolvar)
set(TOLVAR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tolvar)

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
# cmake/TolvarLiterals.cmake, so no list needs keeping.
function(_tolvar_install_headers)
  foreach(area base ole ui)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/${area}/*.h)
    foreach(header IN LISTS headers)
      if(header MATCHES "_p\\.h$")
        continue()
      endif()
      _tolvar_includes_qt(${header} qt)
      if(NOT qt)
        install(FILES ${header} DESTINATION ${TOLVAR_INSTALL_INCLUDEDIR}/${area})
      endif()
    endforeach()
  endforeach()
endfunction()

# The host's menu entry names the installed program by its full path, which
# is known only when installing (--prefix), so it is written then.
function(_tolvar_install_desktop_entry)
  set(src ${PROJECT_SOURCE_DIR}/host/tolvar-host.desktop.in)
  # One file per prefix, so that installs into several prefixes at once do
  # not write the same file.
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/install)
  install(CODE "
    set(TOLVAR_HOST_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tolvar-host\")
    string(MD5 _tolvar_key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(_tolvar_out \"${outdir}/\${_tolvar_key}/tolvar-host.desktop\")
    configure_file(\"${src}\" \"\${_tolvar_out}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE FILES \"\${_tolvar_out}\")
  ")
  install(FILES ${PROJECT_SOURCE_DIR}/host/tolvar-host.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()

function(_tolvar_install)
  # Built before a test installs (tests/embed).
  set(installed tolvarplatform Tolvar tolvarregsvr tolvar-host tolvarreg tolvarrc Winhlp32)
  install(TARGETS tolvarplatform EXPORT TolvarTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${TOLVAR_INSTALL_INCLUDEDIR})
  set_target_properties(tolvarplatform PROPERTIES EXPORT_NAME platform)
  install(TARGETS Tolvar EXPORT TolvarTargets LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The control's help beside it, where a container finds it (the host's F1).
  if(TARGET tolvar-help)
    install(FILES $<TARGET_FILE_DIR:Tolvar>/Tolvar.hlp DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND installed tolvar-help)
  endif()
  set_target_properties(Tolvar PROPERTIES EXPORT_NAME ocx)
  install(TARGETS tolvarregsvr EXPORT TolvarTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_target_properties(tolvarregsvr PROPERTIES EXPORT_NAME regsvr)
  install(TARGETS tolvar-host tolvarreg tolvarrc Winhlp32 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The installer and the uninstaller, once their folders are part of the build.
  get_property(subdirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(dir installer uninstaller)
    if(${PROJECT_SOURCE_DIR}/${dir} IN_LIST subdirs)
      get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
          install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
          list(APPEND installed ${target})
        endif()
      endforeach()
    endif()
  endforeach()

  # The Qt widget: a component of its own, so that a container that wants
  # only the platform needs no Qt to find the package.
  install(TARGETS tolvarwidget EXPORT TolvarWidgetTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/widget/TolvarWidget.h DESTINATION ${TOLVAR_INSTALL_INCLUDEDIR}/widget)
  install(TARGETS tolvardesigner LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qt6/plugins/designer)
  install(EXPORT TolvarWidgetTargets NAMESPACE Tolvar:: DESTINATION ${TOLVAR_INSTALL_CMAKEDIR})
  list(APPEND installed tolvarwidget tolvardesigner)

  add_custom_target(tolvar-installed)
  add_dependencies(tolvar-installed ${installed})

  _tolvar_install_headers()
  _tolvar_install_desktop_entry()

  install(EXPORT TolvarTargets NAMESPACE Tolvar:: DESTINATION ${TOLVAR_INSTALL_CMAKEDIR})
  set(TOLVAR_OCX_FILE ${CMAKE_INSTALL_BINDIR}/Tolvar.ocx)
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
endfunction()

# Once every folder has made its targets.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tolvar_install)
