# The layer order, enforced by the compiler. Every library and program of the project compiles
# against an include root of its own, made of links to its own folder and to the folders of
# the project libraries it links, directly or through them. A header of a higher layer, or of
# a neighbour the target does not link, is not in its root, so including it fails to compile.
# Tests and benchmarks see the whole source tree.
#
# Paths are the project's own (songsaver_SOURCE_DIR, songsaver_BINARY_DIR), never the
# top-level build's, so the project also builds inside another one (add_subdirectory,
# FetchContent).

# The include root of a target made with songsaver_layer.
function(songsaver_include_root target result)
  set(${result} ${songsaver_BINARY_DIR}/include_roots/${target} PARENT_SCOPE)
endfunction()

# The libraries `target` links, directly or through project libraries, into `result`.
function(songsaver_link_closure target result)
  set(closure)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_property(links GLOBAL PROPERTY songsaver_links_${current})
    foreach(library IN LISTS links)
      if(NOT library IN_LIST closure)
        list(APPEND closure ${library})
        list(APPEND pending ${library})
      endif()
    endforeach()
  endwhile()
  set(${result} ${closure} PARENT_SCOPE)
endfunction()

# songsaver_layer(target FOLDER folder [LINKS library...] [FORBID library...])
# Links `target` with the libraries and gives it the include root for `folder` and theirs.
# A library named in FORBID may not be linked, directly or through another, so its headers
# stay out of reach of the target's code (the download command keeps clear of Qt this way).
function(songsaver_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "LINKS;FORBID")
  set(folders ${arg_FOLDER})
  foreach(library IN LISTS arg_LINKS)
    # Empty for a library from outside the project.
    get_property(library_folders GLOBAL PROPERTY songsaver_folders_${library})
    list(APPEND folders ${library_folders})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL PROPERTY songsaver_folders_${target} ${folders})
  set_property(GLOBAL PROPERTY songsaver_links_${target} ${arg_LINKS})
  songsaver_link_closure(${target} closure)
  foreach(library IN LISTS arg_FORBID)
    if(library IN_LIST closure)
      message(FATAL_ERROR "${target} may not link ${library}")
    endif()
  endforeach()

  songsaver_include_root(${target} root)
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS folders)
    # A folder inside another one of the list is already seen through that one's link.
    set(inside_another FALSE)
    foreach(other IN LISTS folders)
      string(FIND "${folder}" "${other}/" at)
      if(at EQUAL 0)
        set(inside_another TRUE)
      endif()
    endforeach()
    if(inside_another)
      continue()
    endif()
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${songsaver_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE ${arg_LINKS})
  else()
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
  endif()
endfunction()

# songsaver_check_headers(target [EXCLUDE header...])
# Compiles every header of the target's folder on its own against the target's include root,
# so that a header no source file of the layer includes is held to the layer order as well
# (and is known to include what it needs). EXCLUDE names headers (file names in the folder)
# of sources the target does not build on this platform.
function(songsaver_check_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
  get_property(folders GLOBAL PROPERTY songsaver_folders_${target})
  list(GET folders 0 folder)
  file(GLOB headers CONFIGURE_DEPENDS ${songsaver_SOURCE_DIR}/${folder}/*.h)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM headers ${songsaver_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  set(checks)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${songsaver_SOURCE_DIR} ${header})
    string(MAKE_C_IDENTIFIER ${relative} name)
    set(check ${songsaver_BINARY_DIR}/header_checks/${target}/${name}.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${relative}\"\n")
    list(APPEND checks ${check})
  endforeach()
  add_library(${target}_headers OBJECT ${checks})
  songsaver_include_root(${target} root)
  target_include_directories(${target}_headers PRIVATE ${root})
  get_property(links GLOBAL PROPERTY songsaver_links_${target})
  target_link_libraries(${target}_headers PRIVATE ${links})
  add_dependencies(${target} ${target}_headers)
endfunction()
