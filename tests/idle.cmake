# The idle starter: its command line, and the real program on each kind of desktop with no
# screen-saver host (Xvfb, headless sway, kwin_wayland --virtual, mutter --headless).
glimmerfen_unit_test(idle_unit_tests SOURCES unit/idle_request_test.cpp LIBS glimmerfen_idle)

pkg_get_variable(wayland_protocols_dir wayland-protocols pkgdatadir)
set(idle_xml ${wayland_protocols_dir}/unstable/idle-inhibit/idle-inhibit-unstable-v1.xml
             ${wayland_protocols_dir}/stable/xdg-shell/xdg-shell.xml)
set(idle_test_gen ${CMAKE_CURRENT_BINARY_DIR}/idle-protocols)
wayland_client_protocols(idle_test_protocol_code ${idle_test_gen} ${idle_xml})
add_executable(glimmerfen_idle_inhibitor support/idle_inhibitor.c ${idle_test_protocol_code})
target_include_directories(glimmerfen_idle_inhibitor PRIVATE ${idle_test_gen})
target_link_libraries(glimmerfen_idle_inhibitor PRIVATE PkgConfig::WAYLAND_CLIENT)

find_package(Qt6 REQUIRED COMPONENTS DBus)
add_executable(glimmerfen_mutter_input support/mutter_input.cpp)
target_link_libraries(glimmerfen_mutter_input PRIVATE Qt6::DBus)

add_library(glimmerfen_session_testkit STATIC support/session_desktop.cpp)
target_link_libraries(glimmerfen_session_testkit PUBLIC glimmerfen_wayland_testkit)
target_compile_definitions(glimmerfen_session_testkit PRIVATE
  GLIMMERFEN_MUTTER_INPUT="$<TARGET_FILE:glimmerfen_mutter_input>")
add_dependencies(glimmerfen_session_testkit glimmerfen_mutter_input)

glimmerfen_e2e_test(idle_e2e_tests SOURCES e2e/idle_e2e_test.cpp
  LIBS glimmerfen_session_testkit glimmerfen_wayland)
target_compile_definitions(idle_e2e_tests PRIVATE
  GLIMMERFEN_IDLE_INHIBITOR="$<TARGET_FILE:glimmerfen_idle_inhibitor>")
add_dependencies(idle_e2e_tests glimmerfen_idle_inhibitor)
