# Who may include whom: the one table of the tree's boundaries, which
# check_includes.cmake holds every #include to and docs/architecture.md
# draws ("Who may call whom"). The checker fails when the two differ.

# The libraries, each a folder: where its files are, and the folder name its
# public headers are included by ("raster/raster.h"), or the one header's
# whole name where two libraries share a folder ("hc27dem/classic.h"); none
# for a library nothing includes. main is viewer/main.cpp, scnplay's command line.
set(hc_libraries recorder classic heartplot examples main batch compare script raster text fontmemo png rowdeflate
    workteam core)
set(hc_files_of_recorder recorder)
set(hc_files_of_classic classic)
set(hc_files_of_heartplot heartplot)
set(hc_files_of_examples examples)
set(hc_files_of_main viewer/main.cpp)
set(hc_files_of_batch viewer/batch)
set(hc_files_of_compare viewer/compare)
set(hc_files_of_script viewer/script)
set(hc_files_of_raster viewer/raster)
set(hc_files_of_text viewer/text)
set(hc_files_of_fontmemo viewer/fontmemo)
set(hc_files_of_png viewer/png)
set(hc_files_of_rowdeflate libs/rowdeflate)
set(hc_files_of_workteam libs/workteam)
set(hc_files_of_core viewer/core)
set(hc_included_as_recorder hc27dem)
set(hc_included_as_classic hc27dem/classic.h)
set(hc_included_as_batch batch)
set(hc_included_as_compare compare)
set(hc_included_as_script script)
set(hc_included_as_raster raster)
set(hc_included_as_text text)
set(hc_included_as_fontmemo fontmemo)
set(hc_included_as_png png)
set(hc_included_as_rowdeflate rowdeflate)
set(hc_included_as_workteam workteam)
set(hc_included_as_core core)

# The libraries each one's files may include, besides its own. A library
# not named here may include none.
set(hc_may_include_classic recorder script fontmemo core)
set(hc_may_include_heartplot recorder)
set(hc_may_include_examples recorder classic)
set(hc_may_include_main batch compare script fontmemo core)
set(hc_may_include_batch script png workteam core)
set(hc_may_include_compare script png core)
set(hc_may_include_script raster text png core)
set(hc_may_include_raster core)
set(hc_may_include_text fontmemo workteam core)
set(hc_may_include_fontmemo core)
set(hc_may_include_png rowdeflate workteam core)
set(hc_may_include_rowdeflate workteam)
set(hc_may_include_core workteam)
