# cmake -DIN=FILE -DOUT=FILE.gz -P gzip_file.cmake: FILE compressed as Debian
# wants it (gzip -9n: best compression, no name or time stamp in the header,
# so the same input always gives the same bytes).
execute_process(COMMAND gzip -9n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip could not compress ${IN}")
endif()
