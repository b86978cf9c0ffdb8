# Writes SITE's index.html, page.js and style.css from the templates in
# SOURCE with what the program says of itself: the release, PROJECT_VERSION;
# the title screen as FIRST_FRAME (run under NODE) shows it in each mode, and
# where its cursor is; the modifier bits of MODIFIER_BITS, the frame
# separator of FRAME_SEPARATOR and the characters a quoted value escapes of
# ADDRESS_QUOTING (headers).
#   cmake -DSOURCE=web -DSITE=build-web/site -DNODE=node -DFIRST_FRAME=build-web/first-frame.js
#         -DMODIFIER_BITS=src/platform/web/modifier_bits.hpp
#         -DFRAME_SEPARATOR=src/platform/core/frame_separator.hpp
#         -DADDRESS_QUOTING=src/platform/web/address_quoting.hpp -DPROJECT_VERSION=1.0.0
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

# Every match of `regex` in `text`, which has at least one, as `out`.
function(all_matches out regex text what)
  string(REGEX MATCHALL "${regex}" matches "${text}")
  if(NOT matches)
    message(FATAL_ERROR "no ${what}")
  endif()
  set(${out} "${matches}" PARENT_SCOPE)
endfunction()

# constexpr int kAltGraph = 16;  ->  ALT_GRAPH = 16
file(READ ${MODIFIER_BITS} header)
all_matches(bits "constexpr int k[A-Za-z]+ = [0-9]+" "${header}" "modifier bits in ${MODIFIER_BITS}")
set(MODIFIER_BITS_JS "")
foreach(bit IN LISTS bits)
  string(REGEX REPLACE "constexpr int k([A-Za-z]+) = ([0-9]+)" "\\1 = \\2" bit "${bit}")
  string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" bit "${bit}")
  string(TOUPPER "${bit}" bit)
  list(APPEND MODIFIER_BITS_JS "${bit}")
endforeach()
list(JOIN MODIFIER_BITS_JS ", " MODIFIER_BITS_JS)

file(READ ${FRAME_SEPARATOR} header)
if(NOT header MATCHES "kFrameSeparator = (\"[^\"]*\")")
  message(FATAL_ERROR "no kFrameSeparator in ${FRAME_SEPARATOR}")
endif()
set(FRAME_SEPARATOR_JS "${CMAKE_MATCH_1}")

# kEscapedInQuotes{{{0x00, 0x1F}, ...}}  ->  the inside of a character class,
# \u0000-\u001f...
function(js_escape point out)
  string(SUBSTRING "${point}" 2 -1 digits)
  string(TOLOWER "${digits}" digits)
  string(LENGTH "${digits}" length)
  if(length GREATER 4)
    message(FATAL_ERROR "${point} in ${ADDRESS_QUOTING} is beyond a \\u escape")
  endif()
  math(EXPR padding "4 - ${length}")
  string(REPEAT "0" ${padding} zeros)
  set(${out} "\\u${zeros}${digits}" PARENT_SCOPE)
endfunction()
file(READ ${ADDRESS_QUOTING} header)
if(NOT header MATCHES "kEscapedInQuotes{({[^;]*})}")
  message(FATAL_ERROR "no kEscapedInQuotes in ${ADDRESS_QUOTING}")
endif()
all_matches(ranges "{0x[0-9A-Fa-f]+, 0x[0-9A-Fa-f]+}" "${CMAKE_MATCH_1}"
            "ranges in ${ADDRESS_QUOTING}'s kEscapedInQuotes")
set(ESCAPED_IN_QUOTES_JS "")
foreach(range IN LISTS ranges)
  string(REGEX MATCHALL "0x[0-9A-Fa-f]+" ends "${range}")
  list(GET ends 0 first)
  list(GET ends 1 last)
  js_escape(${first} first)
  js_escape(${last} last)
  string(APPEND ESCAPED_IN_QUOTES_JS "${first}-${last}")
endforeach()

# A name in a template that nothing here gives would be written in empty.
foreach(file index.html page.js style.css)
  file(READ ${SOURCE}/${file} template)
  string(REGEX MATCHALL "@[A-Za-z_0-9]+@" names "${template}")
  foreach(name IN LISTS names)
    string(REPLACE "@" "" name "${name}")
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${SOURCE}/${file} asks for @${name}@, which nothing gives")
    endif()
  endforeach()
  configure_file(${SOURCE}/${file} ${SITE}/${file} @ONLY)
  # configure_file leaves a file whose text is the same as it was; the build
  # judges all three by the first one's time, and would then keep a sw.js
  # that lists the others as they were.
  file(TOUCH ${SITE}/${file})
endforeach()
