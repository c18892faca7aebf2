# TagLib, as the imported target TagLib::TagLib on every system: the static library that
# scripts/build-taglib builds from Debian's source package into SONGSAVER_TAGLIB_PREFIX
# (scripts/build and scripts/build-windows pass it; SONGSAVER_TAGLIB_STATIC is then set), or on
# Linux without one, Debian's shared library through pkg-config.
# Headers are reached both as <taglib/tag.h> and, as TagLib's own pkg-config file has it, <tag.h>.
set(SONGSAVER_TAGLIB_PREFIX "" CACHE PATH "Where scripts/build-taglib installed TagLib")
if(WIN32 OR SONGSAVER_TAGLIB_PREFIX)
  set(taglib_library "${SONGSAVER_TAGLIB_PREFIX}/lib/libtag.a")
  if(NOT EXISTS "${taglib_library}")
    message(FATAL_ERROR "No TagLib built at '${SONGSAVER_TAGLIB_PREFIX}': "
                        "build with scripts/build or scripts/build-windows, which make it")
  endif()
  add_library(TagLib::TagLib STATIC IMPORTED GLOBAL)
  set_target_properties(TagLib::TagLib PROPERTIES
    IMPORTED_LOCATION "${taglib_library}"
    INTERFACE_INCLUDE_DIRECTORIES
      "${SONGSAVER_TAGLIB_PREFIX}/include;${SONGSAVER_TAGLIB_PREFIX}/include/taglib"
    INTERFACE_COMPILE_DEFINITIONS TAGLIB_STATIC)
  set(SONGSAVER_TAGLIB_STATIC TRUE)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET GLOBAL taglib)
  add_library(TagLib::TagLib ALIAS PkgConfig::TAGLIB)
  set(SONGSAVER_TAGLIB_STATIC FALSE)
endif()
