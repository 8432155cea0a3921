# Lists the include edges between the folders of QuorvelCore (and the chart
# side of QuorvelUI) and fails on an edge against the layering:
#   Terminal -> anything below it; nothing else in Core includes Terminal;
#   Figures, Indicadors -> Grafic, Fonaments;
#   Grafic -> Fonaments;
#   Fonaments -> nothing;
#   the canvas (QuorvelUI/Grafic) never includes the terminal (Terminal/).
# Run: cmake -DARREL=<source root> -P cmake/DependenciesCarpetes.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ARREL)
  get_filename_component(ARREL "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# Allowed targets per Core folder; a folder missing here may include any
# folder but Terminal.
set(PERMES_Fonaments "")
set(PERMES_Grafic "Fonaments")
set(PERMES_Figures "Grafic;Fonaments")
set(PERMES_Indicadors "Grafic;Fonaments")
set(CONTROLADES Fonaments Grafic Figures Indicadors)

set(errors "")
set(arestes "")

function(llegeix_includes fitxer sortida)
  file(STRINGS "${fitxer}" linies REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/[^\"]+\"")
  set(dest "")
  foreach(l IN LISTS linies)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/([^\"]+)\".*" "\\1/\\2" inc "${l}")
    list(APPEND dest "${inc}")
  endforeach()
  set(${sortida} "${dest}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE fonts RELATIVE "${ARREL}/QuorvelCore"
     "${ARREL}/QuorvelCore/*.h" "${ARREL}/QuorvelCore/*.cpp")
list(SORT fonts)
foreach(f IN LISTS fonts)
  string(REGEX REPLACE "/.*" "" origen "${f}")
  llegeix_includes("${ARREL}/QuorvelCore/${f}" incs)
  foreach(inc IN LISTS incs)
    string(REGEX REPLACE "/.*" "" desti "${inc}")
    if(desti STREQUAL origen OR NOT IS_DIRECTORY "${ARREL}/QuorvelCore/${desti}")
      continue()
    endif()
    list(APPEND arestes "${origen} -> ${desti}")
    set(mal FALSE)
    if(desti STREQUAL "Terminal")
      set(mal TRUE)
    elseif(origen IN_LIST CONTROLADES AND NOT desti IN_LIST PERMES_${origen})
      set(mal TRUE)
    endif()
    if(mal)
      list(APPEND errors "QuorvelCore/${f} includes ${inc}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE llenc RELATIVE "${ARREL}"
     "${ARREL}/QuorvelUI/Grafic/*.h" "${ARREL}/QuorvelUI/Grafic/*.cpp")
foreach(f IN LISTS llenc)
  llegeix_includes("${ARREL}/${f}" incs)
  foreach(inc IN LISTS incs)
    if(inc MATCHES "^Terminal/")
      list(APPEND errors "${f} includes ${inc}")
    endif()
  endforeach()
endforeach()

# One line per edge with the number of includes behind it.
list(SORT arestes)
set(vistes "")
foreach(a IN LISTS arestes)
  if(a IN_LIST vistes)
    continue()
  endif()
  list(APPEND vistes "${a}")
  set(n 0)
  foreach(b IN LISTS arestes)
    if(b STREQUAL a)
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  message(STATUS "${a} (${n})")
endforeach()

if(errors)
  foreach(e IN LISTS errors)
    message(STATUS "against the layering: ${e}")
  endforeach()
  list(LENGTH errors n)
  message(FATAL_ERROR "${n} include(s) against the folders' layering")
endif()
message(STATUS "folders' layering holds")
