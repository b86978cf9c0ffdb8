# Fails when a source file includes by a path that climbs out of the include
# roots: one with a ".." in it, or an absolute one. Such a path would reach a
# layer's headers without linking the layer. Run with -DROOT=<source tree>.
set(folders src tests bench stress fuzz)
set(sources)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.hpp)
  list(APPEND sources ${found})
endforeach()

set(escapes)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*\\.\\.|/)")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${ROOT} ${source})
    string(STRIP "${line}" line)
    list(APPEND escapes "  ${name}: ${line}")
  endforeach()
endforeach()

if(escapes)
  list(JOIN escapes "\n" report)
  message(FATAL_ERROR "includes that climb out of the include roots; "
                      "include as \"<layer>/<file>.hpp\" and link the layer:\n${report}")
endif()
