# The interpreter the atlas tool (tools/atlas) runs under: Debian's own
# /usr/bin/python3, the one python3-cairo installs pycairo for. A pyenv or
# other python3 found first on PATH lacks it, so this one is named by its
# folder. Sets VORN_ATLAS_PYTHON; stops the configure step when it cannot
# import cairo.
if(NOT VORN_ATLAS_PYTHON)
  find_program(VORN_ATLAS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
endif()
if(NOT VORN_ATLAS_PYTHON)
  message(FATAL_ERROR "The atlas tool needs Debian's /usr/bin/python3 with pycairo: install the packages "
    "python3 and python3-cairo (scripts/install-deps.sh does)")
endif()
if(NOT VORN_ATLAS_PYTHON_CHECKED STREQUAL VORN_ATLAS_PYTHON)
  execute_process(COMMAND ${VORN_ATLAS_PYTHON} -c "import cairo"
    RESULT_VARIABLE atlas_cairo_result OUTPUT_QUIET ERROR_QUIET)
  if(NOT atlas_cairo_result EQUAL 0)
    message(FATAL_ERROR "${VORN_ATLAS_PYTHON} cannot import cairo, which the atlas tool draws with: install "
      "the Debian package python3-cairo (scripts/install-deps.sh does)")
  endif()
  set(VORN_ATLAS_PYTHON_CHECKED ${VORN_ATLAS_PYTHON} CACHE INTERNAL "The atlas interpreter that imports cairo")
endif()
