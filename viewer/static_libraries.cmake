# libpng, zlib, FreeType and fontconfig, with what their static builds need
# (pkg-config --static: brotli for FreeType, expat for fontconfig), linked
# from the static archives that Debian's -dev packages ship. Each shared
# library costs a start of scnplay its loading and relocations: together
# ~0.5 ms of a heart run (docs/performance.md). The imported targets are made
# here, for the whole build, so that the viewer, the tests and the
# benchmarks link one copy of each. Where an archive is missing, nothing is
# set and the shared libraries are linked as before.
set(hc_static_names z png16 freetype brotlidec brotlicommon fontconfig expat)
foreach(name IN LISTS hc_static_names)
  find_library(HC_STATIC_${name} NAMES lib${name}.a)
  mark_as_advanced(HC_STATIC_${name})
  if(NOT HC_STATIC_${name})
    message(STATUS "lib${name}.a not found: scnplay links the shared libraries")
    return()
  endif()
endforeach()

# The find modules take a library they are given and search no further;
# some also read what an earlier configure left in the cache for each build
# type, so those are given too.
foreach(pair ZLIB:z PNG:png16 FREETYPE:freetype Fontconfig:fontconfig)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 prefix)
  list(GET pair 1 name)
  foreach(suffix "" _RELEASE _DEBUG)
    set(${prefix}_LIBRARY${suffix} ${HC_STATIC_${name}})
  endforeach()
endforeach()
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)  # PNG::PNG brings ZLIB::ZLIB
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             PNG::PNG ZLIB::ZLIB ${HC_STATIC_brotlidec} ${HC_STATIC_brotlicommon} m)
set_property(TARGET Fontconfig::Fontconfig APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             Freetype::Freetype ${HC_STATIC_expat} m)
foreach(target ZLIB::ZLIB PNG::PNG Freetype::Freetype Fontconfig::Fontconfig)
  set_target_properties(${target} PROPERTIES IMPORTED_GLOBAL TRUE)
endforeach()
set(HC_LINKS_STATIC ON)
