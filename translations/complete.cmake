# Reads the program's texts into a copy of each catalogue and fails when a
# text has no translation there: a new or changed English text must be
# translated before the build is done.
# -DLUPDATE=... -DSOURCE_DIR=... -DWORK=... -DCATALOGUES="a.ts;b.ts"
file(GLOB_RECURSE texts ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
list(FILTER texts EXCLUDE REGEX "/src/(encoder|signing|skin|platform)/")
file(MAKE_DIRECTORY ${WORK})
foreach(catalogue IN LISTS CATALOGUES)
  get_filename_component(name ${catalogue} NAME)
  configure_file(${catalogue} ${WORK}/${name} COPYONLY)
  execute_process(COMMAND ${LUPDATE} -locations none ${texts} -ts ${WORK}/${name}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${errors}")
  endif()
  file(READ ${WORK}/${name} content)
  string(REGEX MATCHALL "type=\"unfinished\"" unfinished "${content}")
  list(LENGTH unfinished count)
  if(count GREATER 0)
    string(REGEX MATCHALL "<source>[^<]*</source>[ \n\r\t]*<translation type=\"unfinished\"" missing "${content}")
    message(FATAL_ERROR "${name}: ${count} text(s) without a translation:\n${missing}")
  endif()
  message(STATUS "${name}: every text is translated")
endforeach()
