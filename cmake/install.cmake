# Where a Linux desktop finds the program and its pieces.

# The launcher in bin/, the program and the module that plays together in a folder of their
# own, where the launcher looks for them (src/startup/CMakeLists.txt).
install(TARGETS glimmerfen_installed_launcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS glimmerfen_program RUNTIME DESTINATION ${GLIMMERFEN_INSTALL_PROGRAM_DIR})
install(TARGETS glimmerfen_saver_module LIBRARY DESTINATION ${GLIMMERFEN_INSTALL_PROGRAM_DIR})
# The lower-case name screen-saver hosts and shells expect.
install(CODE "file(CREATE_LINK Glimmerfen.scr \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/glimmerfen\" SYMBOLIC)")
install(FILES ${PROJECT_SOURCE_DIR}/share/xscreensaver/config/glimmerfen.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/glimmerfen.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# MATE's screen saver lists the themes of applications/screensavers and runs only savers
# found in its hack folders (/usr/libexec/xscreensaver among them), by a name in Exec.
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/screensavers/glimmerfen.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(CODE "file(CREATE_LINK ../../${CMAKE_INSTALL_BINDIR}/Glimmerfen.scr \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/glimmerfen\" SYMBOLIC)")
install(FILES ${PROJECT_SOURCE_DIR}/share/metainfo/org.glimmerfen.Glimmerfen.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the program's own 256 px picture, smaller renderings and the drawing they are
# made from (scripts/make_icon).
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/src/platform/resources/glimmerfen_icon.png
        DESTINATION ${icons}/256x256/apps RENAME glimmerfen.png)
foreach(size 48x48 128x128)
  install(FILES ${PROJECT_SOURCE_DIR}/share/icons/hicolor/${size}/apps/glimmerfen.png DESTINATION ${icons}/${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/share/icons/hicolor/scalable/apps/glimmerfen.svg DESTINATION ${icons}/scalable/apps)

# The manual page and the Debian changelog, compressed as Debian wants them: at the highest
# level and without the name and time stamp that would make each build differ.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(doc_build ${CMAKE_BINARY_DIR}/doc)
set(compressed)
foreach(source share/man/glimmerfen.6 share/doc/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${doc_build}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_build}
                     COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/${source} > ${doc_build}/${name}.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed ${doc_build}/${name}.gz)
endforeach()
add_custom_target(glimmerfen_docs ALL DEPENDS ${compressed})
install(FILES ${doc_build}/glimmerfen.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(CODE "file(CREATE_LINK glimmerfen.6.gz \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6/Glimmerfen.scr.6.gz\" SYMBOLIC)")

# Who answers for this build of the package: the project by default; a packager sets their
# own name and address. The project has no mail address of its own, so its address is in
# the reserved ".invalid" domain: well formed, and never delivered to a stranger.
set(GLIMMERFEN_PACKAGE_MAINTAINER "The Glimmerfen developers <glimmerfen@glimmerfen.invalid>"
    CACHE STRING "Maintainer of the Debian package")

# The licence in Debian's machine-readable copyright format, made from LICENSE so the two
# never disagree: its copyright line becomes the Copyright field, the rest the licence text,
# each line indented by one space and an empty line written " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
list(POP_FRONT licence_lines)  # the title, "MIT License": Debian names this text Expat
set(licence_text "")
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)")
    set(copyright_holder "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "")
    if(NOT "${licence_text}" STREQUAL "" AND NOT "${licence_text}" MATCHES " \\.\n$")
      string(APPEND licence_text " .\n")
    endif()
  else()
    string(APPEND licence_text " ${line}\n")
  endif()
endforeach()
set(package_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/glimmerfen)
file(CONFIGURE OUTPUT ${doc_build}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Glimmerfen
Upstream-Contact: @GLIMMERFEN_PACKAGE_MAINTAINER@

Files: *
Copyright: @copyright_holder@
License: Expat
@licence_text@" @ONLY)
install(FILES ${doc_build}/copyright ${doc_build}/changelog.gz DESTINATION ${package_doc_dir})

# The idle starter as a systemd user service, for desktops with no screen-saver host; the
# user turns it on and off (systemctl --user enable/disable --now glimmerfen-idle.service).
# Units live under lib/ whatever the multiarch library folder is. Written at install time:
# the program's path in it is the prefix the package installs to, not the build's default.
install(CODE "
  set(GLIMMERFEN_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/share/systemd/glimmerfen-idle.service.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/glimmerfen-idle.service\" @ONLY)")
