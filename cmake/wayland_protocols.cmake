# wayland_client_protocols(OUT GEN_DIR XML...): the client header and the code of each
# protocol description, made by wayland-scanner into GEN_DIR; OUT lists the files made.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
function(wayland_client_protocols out gen_dir)
  set(made)
  foreach(xml ${ARGN})
    get_filename_component(base ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${gen_dir}/${base}-client-protocol.h ${gen_dir}/${base}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gen_dir}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${gen_dir}/${base}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${gen_dir}/${base}-protocol.c
      DEPENDS ${xml})
    list(APPEND made ${gen_dir}/${base}-client-protocol.h ${gen_dir}/${base}-protocol.c)
  endforeach()
  set(${out} ${made} PARENT_SCOPE)
endfunction()
