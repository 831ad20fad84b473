# Fails when PROGRAM, or a library it loads at start, needs one of FFmpeg's
# libraries: ldd lists everything the dynamic linker would load.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "lib(avformat|avcodec|avutil|swscale|swresample)[^ ]*" found "${libraries}")
if(found)
  message(FATAL_ERROR "${PROGRAM} loads FFmpeg at start: ${found}")
endif()
