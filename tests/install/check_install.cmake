# Installs the build into STAGE with DESTDIR and a prefix, then checks what landed where.
file(REMOVE_RECURSE "${STAGE}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/zhq
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(installed bin/zhqapp share/man/man1/zhqapp.1 share/applications/zhqapp.desktop)
  if(NOT EXISTS "${STAGE}/opt/zhq/${installed}")
    message(FATAL_ERROR "missing after install: /opt/zhq/${installed}")
  endif()
endforeach()
execute_process(COMMAND "${STAGE}/opt/zhq/bin/zhqapp" --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version STREQUAL "zhqapp 1.0\n")
  message(FATAL_ERROR "the installed binary does not run: ${result} ${version}")
endif()
