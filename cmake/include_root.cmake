# Each library's headers are included as "<folder>/<name>.hpp" through an
# include root of its own, in the build tree, that holds nothing but a link to
# that folder (or to the few headers named after HEADERS). A platform library
# is included as "platform/<folder>/<name>.hpp" (PREFIX platform). A target
# thus sees the headers of the libraries it links and of no others: an
# include that runs upward, or to a library beside it, fails to compile.
# Includes that climb out with ".." are refused by check_includes.cmake.
function(zl_include_root target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "HEADERS")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include-${target})
  set(parent ${root})
  if(arg_PREFIX)
    set(parent ${root}/${arg_PREFIX})
  endif()
  file(REMOVE_RECURSE ${root})
  if(arg_HEADERS)
    file(MAKE_DIRECTORY ${parent}/${folder})
    foreach(header IN LISTS arg_HEADERS)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${parent}/${folder}/${header} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${parent}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
