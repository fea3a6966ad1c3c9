# Installs the build into a temporary DESTDIR and checks that a desktop finds every piece,
# that the manual page renders, that the metadata validates and that the program answers
# --help and --version without a display; then builds the Debian package and checks its
# dependencies and that lintian finds nothing wrong with it.
# Run as: cmake -DBUILD_DIR=... -DWORK_DIR=... -P check_install.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(ENV{DESTDIR} "${WORK_DIR}/root")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr RESULT_VARIABLE rc OUTPUT_QUIET)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()

set(root "${WORK_DIR}/root/usr")
foreach(f bin/Glimmerfen.scr bin/glimmerfen libexec/glimmerfen/Glimmerfen.scr libexec/glimmerfen/glimmerfen-saver.so
          share/xscreensaver/config/glimmerfen.xml
          share/applications/glimmerfen.desktop share/metainfo/org.glimmerfen.Glimmerfen.metainfo.xml
          share/icons/hicolor/48x48/apps/glimmerfen.png share/icons/hicolor/128x128/apps/glimmerfen.png
          share/icons/hicolor/256x256/apps/glimmerfen.png share/icons/hicolor/scalable/apps/glimmerfen.svg
          share/man/man6/glimmerfen.6.gz share/man/man6/Glimmerfen.scr.6.gz
          share/doc/glimmerfen/copyright share/doc/glimmerfen/changelog.gz
          lib/systemd/user/glimmerfen-idle.service)
  if(NOT EXISTS "${root}/${f}")
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
if(NOT IS_SYMLINK "${root}/bin/glimmerfen")
  message(FATAL_ERROR "bin/glimmerfen is not a link to the program")
endif()
file(READ_SYMLINK "${root}/bin/glimmerfen" target)
if(NOT target STREQUAL "Glimmerfen.scr")
  message(FATAL_ERROR "bin/glimmerfen points at ${target}")
endif()
file(READ "${root}/share/applications/glimmerfen.desktop" desktop)
foreach(line "Exec=glimmerfen /c" "Icon=glimmerfen" "Comment=一つの動画を繰り返し再生するスクリーンセーバー")
  string(FIND "${desktop}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
# MATE's theme, and the link in the hack folder where MATE's screen saver finds its savers.
file(READ "${root}/share/applications/screensavers/glimmerfen.desktop" theme)
foreach(line "Exec=glimmerfen --root" "Categories=Screensaver;" "Name[ja]=")
  string(FIND "${theme}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "MATE's theme lacks ${line}")
  endif()
endforeach()
if(NOT IS_SYMLINK "${root}/libexec/xscreensaver/glimmerfen")
  message(FATAL_ERROR "libexec/xscreensaver/glimmerfen is not a link to the program")
endif()
file(REAL_PATH "${root}/libexec/xscreensaver/glimmerfen" hack)
file(REAL_PATH "${root}/bin/Glimmerfen.scr" program)
if(NOT hack STREQUAL program)
  message(FATAL_ERROR "libexec/xscreensaver/glimmerfen leads to ${hack}, not the program")
endif()
file(READ "${root}/share/xscreensaver/config/glimmerfen.xml" xml)
foreach(piece "<command arg=\"--root\"/>" "一つの動画を繰り返し再生するスクリーンセーバー")
  string(FIND "${xml}" "${piece}" at)
  if(at LESS 0)
    message(FATAL_ERROR "XScreenSaver config lacks ${piece}")
  endif()
endforeach()


# The idle starter's user service: the installed program with the default idle time, tied to
# the graphical session, and a unit systemd itself accepts (checked against the installed
# program: the unit's own path is where the package puts it).
file(READ "${root}/lib/systemd/user/glimmerfen-idle.service" unit)
foreach(line "ExecStart=/usr/bin/glimmerfen --idle 10" "PartOf=graphical-session.target"
             "After=graphical-session.target" "WantedBy=graphical-session.target")
  string(FIND "${unit}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the user service lacks ${line}:\n${unit}")
  endif()
endforeach()
string(REPLACE "=/usr/bin/" "=${root}/bin/" unit_here "${unit}")
file(MAKE_DIRECTORY "${WORK_DIR}/unit" "${WORK_DIR}/runtime")
file(WRITE "${WORK_DIR}/unit/glimmerfen-idle.service" "${unit_here}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK_DIR}/runtime
                        systemd-analyze --user verify --man=no "${WORK_DIR}/unit/glimmerfen-idle.service"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify finds fault with the user service (${rc}): ${out}${err}")
endif()


# Each picture is the size its folder names.
foreach(size 48 128 256)
  execute_process(COMMAND identify -format %wx%h "${root}/share/icons/hicolor/${size}x${size}/apps/glimmerfen.png"
                  OUTPUT_VARIABLE dimensions)
  if(NOT dimensions STREQUAL "${size}x${size}")
    message(FATAL_ERROR "the ${size} px icon is ${dimensions}")
  endif()
endforeach()

# The manual page renders without a warning, by both names, and says what the program is.
foreach(page glimmerfen Glimmerfen.scr)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=200
                          man --warnings -E UTF-8 -l "${root}/share/man/man6/${page}.6.gz"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE manual ERROR_VARIABLE warnings)
  if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man ${page}.6 failed (${rc}): ${warnings}")
  endif()
  foreach(piece "GLIMMERFEN(6)" "Glimmerfen.scr - screen saver that plays one movie over and over" "--window-id"
                "Glimmerfen.ini" "LblFontName" "fluid-soundfont-gm" "\"Glimmerfen\"  glimmerfen --root")
    string(FIND "${manual}" "${piece}" at)
    if(at LESS 0)
      message(FATAL_ERROR "man ${page}.6 lacks ${piece}:\n${manual}")
    endif()
  endforeach()
endforeach()

# The software-centre metadata, alone and against the installed tree (desktop entry, icons).
foreach(how validate validate-tree)
  set(what "${root}/share/metainfo/org.glimmerfen.Glimmerfen.metainfo.xml")
  if(how STREQUAL validate-tree)
    set(what "${WORK_DIR}/root")
  endif()
  execute_process(COMMAND appstreamcli ${how} --no-net "${what}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli ${how} failed: ${out}${err}")
  endif()
endforeach()

# --help and --version answer on standard output, with status 0, where there is no display
# at all (and none is opened: a display that does not answer would make the program fail).
foreach(option --help -h --version -V)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          "${root}/bin/glimmerfen" ${option}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "glimmerfen ${option}: status ${rc}, standard error: ${err}")
  endif()
  if(option MATCHES "^--version|-V$")
    if(NOT out STREQUAL "Glimmerfen 1.02\n")
      message(FATAL_ERROR "glimmerfen ${option} says: ${out}")
    endif()
  else()
    foreach(piece "使い方: glimmerfen" "/s" "/p ウィンドウ" "/c" "--root" "--window-id ウィンドウ" "--idle 分")
      string(FIND "${out}" "${piece}" at)
      if(at LESS 0)
        message(FATAL_ERROR "glimmerfen ${option} lacks ${piece}: ${out}")
      endif()
    endforeach()
  endif()
endforeach()

# The package is made of what is built. With the build's own Makefile generator, cpack first
# builds whatever is out of date (its preinstall step), relinking test programs that other
# tests are running at that moment; the Ninja generator has no such step.
file(WRITE "${WORK_DIR}/cpack-config.cmake"
     "include(\"${BUILD_DIR}/CPackConfig.cmake\")\nset(CPACK_CMAKE_GENERATOR \"Ninja\")\n")
execute_process(COMMAND cpack -G DEB -B "${WORK_DIR}/package" --config "${WORK_DIR}/cpack-config.cmake"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${err}")
endif()
file(GLOB debs "${WORK_DIR}/package/glimmerfen_*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${debs}")
endif()

# What must be there to run, what only MIDI music and a Wayland session need, and the
# starters it runs under.
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends)
execute_process(COMMAND dpkg-deb -f ${debs} Recommends OUTPUT_VARIABLE recommends)
execute_process(COMMAND dpkg-deb -f ${debs} Suggests OUTPUT_VARIABLE suggests)
foreach(dep libqt6widgets6 libx11-6 libmpv2 libsdl2-mixer-2.0-0 fonts-ipafont-gothic qt6-translations-l10n)
  string(FIND "${depends}" "${dep}" at)
  if(at LESS 0)
    message(FATAL_ERROR "package does not depend on ${dep}: ${depends}")
  endif()
endforeach()
string(FIND "${depends}" "fluid-soundfont-gm" at)
if(NOT at LESS 0 OR NOT recommends STREQUAL "fluid-soundfont-gm, qt6-wayland\n")
  message(FATAL_ERROR "the soundfont and the Wayland plugin must be recommended, not required: "
                      "Depends ${depends} Recommends ${recommends}")
endif()
foreach(starter xscreensaver xss-lock xautolock swayidle xsecurelock)
  string(FIND "${suggests}" "${starter}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package does not suggest ${starter}: ${suggests}")
  endif()
endforeach()
# The changelog's latest entry and the metadata's latest release are this version (nothing
# else checks that they agree).
execute_process(COMMAND dpkg-deb -f ${debs} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND gzip -dc "${root}/share/doc/glimmerfen/changelog.gz" OUTPUT_VARIABLE changelog)
string(FIND "${changelog}" "glimmerfen (${version}) " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the changelog does not start with version ${version}:\n${changelog}")
endif()
file(READ "${root}/share/metainfo/org.glimmerfen.Glimmerfen.metainfo.xml" metainfo)
string(REGEX MATCH "<release version=\"[^\"]*\"" release "${metainfo}")
if(NOT release STREQUAL "<release version=\"${version}\"")
  message(FATAL_ERROR "the metadata's latest release is ${release}, the package's version ${version}")
endif()

# APT shows the Japanese description where Japanese is among its languages.
foreach(language en ja)
  execute_process(COMMAND apt -o Acquire::Languages=${language} show ${debs}
                  OUTPUT_VARIABLE shown ERROR_QUIET)
  string(REGEX MATCH "\nDescription: [^\n]*" summary "\n${shown}")
  if(language STREQUAL ja)
    set(expected "\nDescription: 一つの動画を繰り返し再生するスクリーンセーバー")
  else()
    set(expected "\nDescription: screen saver that plays one movie over and over")
  endif()
  if(NOT summary STREQUAL expected)
    message(FATAL_ERROR "apt shows for ${language}: ${summary}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE listing)
string(FIND "${listing}" "./usr/bin/Glimmerfen.scr" at)
if(NOT at LESS 0)
  string(FIND "${listing}" "./usr/share/doc/glimmerfen/copyright" at)
endif()
if(NOT at LESS 0)
  string(FIND "${listing}" "./usr/lib/systemd/user/glimmerfen-idle.service" at)
endif()
foreach(piece ./usr/libexec/glimmerfen/Glimmerfen.scr ./usr/libexec/glimmerfen/glimmerfen-saver.so)
  if(NOT at LESS 0)
    string(FIND "${listing}" "${piece}" at)
  endif()
endforeach()
if(at LESS 0)
  message(FATAL_ERROR "package lacks the program, its module, its copyright or its user service: ${listing}")
endif()

# A Debian packager's check: no error and no warning. Informational tags (the project's
# version has no Debian revision, and the like) are not failures.
execute_process(COMMAND lintian --fail-on error,warning --tag-display-limit 0 ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian finds fault with the package (${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
