# crv-quadro-build writes the F24 quadro from its source and dumps it back
# unchanged; a damaged header is refused with the engine's message and
# exit code 1. Run by ctest with TOOL, SOURCE and WORK set.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${TOOL} ${SOURCE} ${WORK}/BIN RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "build: ${rc} ${err}")
endif()
execute_process(COMMAND ${TOOL} --dump ${WORK}/BIN F24 RESULT_VARIABLE rc OUTPUT_VARIABLE dump)
file(READ ${SOURCE} source)
if(NOT rc EQUAL 0 OR NOT dump STREQUAL source)
  message(FATAL_ERROR "the dump is not the source (${rc})")
endif()
execute_process(COMMAND truncate -s 100 ${WORK}/BIN/F24.DEF)
execute_process(COMMAND ${TOOL} --dump ${WORK}/BIN F24 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "File di modello non valido: .*F24.DEF, posizione 100")
  message(FATAL_ERROR "a damaged header: ${rc} ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
