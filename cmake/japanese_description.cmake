# Run by CPack once the Debian package is built: adds the Japanese description
# (Description-ja), a field CPack cannot write, and the lintian override that explains it.
# The package is taken apart and put together again with dpkg-deb; its files stay as they are.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  # CPack ends the control file with an empty line, which would start a second stanza.
  file(READ "${tree}/DEBIAN/control" control)
  string(STRIP "${control}" control)
  file(WRITE "${tree}/DEBIAN/control" "${control}\n${CPACK_GLIMMERFEN_DESCRIPTION_JA}")
  set(overrides usr/share/lintian/overrides)
  file(INSTALL "${CPACK_GLIMMERFEN_LINTIAN_OVERRIDES}" DESTINATION "${tree}/${overrides}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(MD5 "${tree}/${overrides}/glimmerfen" sum)
  file(APPEND "${tree}/DEBIAN/md5sums" "${sum}  ${overrides}/glimmerfen\n")
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
