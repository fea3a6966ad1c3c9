# The sources of src/rules, listed once: the Linux build's glimmerfen_rules and the Windows
# front end's own build of the same rules (src/win32) both take them from here.
set(GLIMMERFEN_RULES_SOURCES
  whole_number.cpp command_line.cpp saver_option.cpp clock_pattern.cpp caption_rule.cpp
  play_layout.cpp cursor_count.cpp movie_volume.cpp bgm_commands.cpp bgm_sequence.cpp)
