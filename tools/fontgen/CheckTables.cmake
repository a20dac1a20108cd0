# Runs the generator's table step into WORK_DIR and compares every file it
# writes with the committed copy: the committed classes and code list must be
# exactly what the generator makes of the faces installed here.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/fonts)
execute_process(COMMAND ${FONTGEN} tables ${WORK_DIR}/fonts ${WORK_DIR}/cjk_codes.txt
  ${SOURCE_DIR}/data/fonts/kerning_classes.csv RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fontgen tables failed (${rc})")
endif()
file(GLOB written RELATIVE ${WORK_DIR}/fonts ${WORK_DIR}/fonts/*)
file(GLOB committed RELATIVE ${SOURCE_DIR}/engine/draw/fonts ${SOURCE_DIR}/engine/draw/fonts/*)
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "engine/draw/fonts holds ${committed}; the generator writes ${written}")
endif()
foreach(name ${written})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/fonts/${name}
    ${SOURCE_DIR}/engine/draw/fonts/${name} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "engine/draw/fonts/${name} differs from what tools/fontgen writes: run it (data/README.md)")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/cjk_codes.txt
  ${SOURCE_DIR}/data/fonts/cjk_codes.txt RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "data/fonts/cjk_codes.txt differs from what tools/fontgen writes")
endif()
