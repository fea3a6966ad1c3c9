# The Debian package: `cpack -G DEB` in the build folder.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerfen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GLIMMERFEN_PACKAGE_MAINTAINER}")
# Debian reads its control fields in English; the program's own texts stay Japanese.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver that plays one movie over and over")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Glimmerfen plays one movie file in a loop, full screen, while the computer
is idle. Its settings dialog chooses the movie's size (50, 100 or 200 per
cent of its own, centred, or the whole screen), the colour around it, the
movie's volume, looping background music (WAV, MIDI or an audio-CD track)
and a caption in one corner with the date, the time and a fixed text.

It runs under XScreenSaver, xss-lock and xautolock, and shows its preview
in a host's window. All texts it shows are in Japanese.")
# The same in Japanese, for APT to show in a Japanese locale; added by a script after CPack,
# which cannot write the field.
set(CPACK_GLIMMERFEN_DESCRIPTION_JA
"Description-ja: 一つの動画を繰り返し再生するスクリーンセーバー
 Glimmerfen は、コンピューターを使っていない間、一つの動画ファイルを全画面で
 繰り返し再生します。設定画面で、動画の大きさ（元の 50 %、100 %、200 % で
 中央に、または全画面）、周りの色、動画の音量、繰り返し流す BGM（WAV、MIDI、
 音楽 CD のトラック）、画面の隅に日付・時刻・決まった文字を表示する
 キャプションを選べます。
 .
 XScreenSaver、xss-lock、xautolock から起動でき、ホストのウィンドウの中に
 プレビューを表示します。表示はすべて日本語です。
")
set(CPACK_GLIMMERFEN_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/share/lintian/glimmerfen)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/japanese_description.cmake)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debug symbols are left out of the package: the program is stripped as it is packed.
set(CPACK_STRIP_FILES ON)
# Libraries the program links are found by dpkg-shlibdeps (Qt's X11 and GIF plugins come
# with libqt6gui6); the data it opens at run time is not: a Japanese font for the texts and
# the toolkit's Japanese translation for the texts of its own dialogs. The General MIDI
# soundfont (142 MB) is needed only for MIDI music: without it a MIDI file fails to open,
# and the saver runs without music.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Wayland movie surface goes through the toolkit's native interface, which keeps its
# binary form only within one Qt release: the package takes the release it was built with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n, qt6-base-abi (= ${Qt6Core_VERSION})")
# The toolkit's Wayland plugin is loaded at run time, so dpkg-shlibdeps cannot see it. Only a
# Wayland session needs it, and without it the program says so and uses the session's
# XWayland: a recommendation, so that an X11-only desktop need not install it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm, qt6-wayland")
# The starters it runs under: an X11 host or activator, the Wayland idle daemon, the X11 locker.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xss-lock | xautolock, swayidle, xsecurelock")
include(CPack)
