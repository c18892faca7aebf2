# TagLib, as the imported target TagLib::TagLib on every system: Debian's package on Linux;
# for Windows the static library that scripts/build-taglib-windows cross-builds from Debian's
# source package into SONGSAVER_TAGLIB_PREFIX (scripts/build-windows passes it).
# Headers are reached both as <taglib/tag.h> and, as TagLib's own pkg-config file has it, <tag.h>.
if(WIN32)
  set(SONGSAVER_TAGLIB_PREFIX "" CACHE PATH "Where the cross-built TagLib is installed")
  set(taglib_library "${SONGSAVER_TAGLIB_PREFIX}/lib/libtag.a")
  if(NOT EXISTS "${taglib_library}")
    message(FATAL_ERROR "No cross-built TagLib at '${SONGSAVER_TAGLIB_PREFIX}': "
                        "build with scripts/build-windows, which makes it")
  endif()
  add_library(TagLib::TagLib STATIC IMPORTED GLOBAL)
  set_target_properties(TagLib::TagLib PROPERTIES
    IMPORTED_LOCATION "${taglib_library}"
    INTERFACE_INCLUDE_DIRECTORIES
      "${SONGSAVER_TAGLIB_PREFIX}/include;${SONGSAVER_TAGLIB_PREFIX}/include/taglib"
    INTERFACE_COMPILE_DEFINITIONS TAGLIB_STATIC)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET GLOBAL taglib)
  add_library(TagLib::TagLib ALIAS PkgConfig::TAGLIB)
endif()
