# Writes SITE's index.html, page.js and style.css from the templates in
# SOURCE with what the program says of itself: the release, PROJECT_VERSION;
# the title screen as FIRST_FRAME (run under NODE) shows it in each mode, and
# where its cursor is.
#   cmake -DSOURCE=web -DSITE=build-web/site -DNODE=node -DFIRST_FRAME=build-web/first-frame.js
#         -DPROJECT_VERSION=1.0.0
#         -P web/stamp-page.cmake
foreach(columns 80 40)
  execute_process(COMMAND ${NODE} ${FIRST_FRAME} ${columns} OUTPUT_VARIABLE frame
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT frame MATCHES "^([0-9]+) ([0-9]+)\n(<div>[^\n]*</div>)\n$")
    message(FATAL_ERROR "first-frame ${columns} printed no frame: ${frame}")
  endif()
  set(TITLE_ROW_${columns} ${CMAKE_MATCH_1})
  set(TITLE_COLUMN_${columns} ${CMAKE_MATCH_2})
  set(TITLE_${columns} "${CMAKE_MATCH_3}")
endforeach()

foreach(file index.html page.js style.css)
  configure_file(${SOURCE}/${file} ${SITE}/${file} @ONLY)
endforeach()
