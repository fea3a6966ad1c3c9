# Where a Linux desktop finds the program and its pieces, and the Debian package.

install(TARGETS glimmerfen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The lower-case name screen-saver hosts and shells expect.
install(CODE "file(CREATE_LINK Glimmerfen.scr \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/glimmerfen\" SYMBOLIC)")
install(FILES ${PROJECT_SOURCE_DIR}/share/xscreensaver/config/glimmerfen.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/glimmerfen.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/platform/resources/glimmerfen_icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME glimmerfen.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerfen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Glimmerfen developers <glimmerfen@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Libraries the program links are found by dpkg-shlibdeps (Qt's X11 and GIF plugins come
# with libqt6gui6); the data it opens at run time is not: the General MIDI soundfont that
# FluidSynth plays MIDI with, a Japanese font for the texts, and the toolkit's Japanese
# translation for the texts of its own dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm, fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xss-lock | xautolock")
include(CPack)
