# glimmerfen_library(NAME SOURCES... [PUBLIC libs...] [PRIVATE libs...]): one folder of src/
# as the static library glimmerfen_NAME (alias glimmerfen::NAME), whose headers are
# included as "NAME/header.h".
function(glimmerfen_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(glimmerfen_${name} STATIC ${L_SOURCES})
  add_library(glimmerfen::${name} ALIAS glimmerfen_${name})
  target_include_directories(glimmerfen_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(glimmerfen_${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()
