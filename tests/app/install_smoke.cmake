# Installs the build into a prefix of the test's own and runs the installed
# program through bin/vornik: its version, and a smoke run of the window.
#   cmake -DBUILD=... -DPREFIX=... -P install_smoke.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
foreach(file bin/vornik lib/vornik/Vornik lib/vornik/avformat.dll lib/vornik/vornik-regsvr lib/vornik/libvornik_browser.so
             lib/vornik/SKN/SoftCrystal.skn)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/vornik --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version MATCHES "^Vornik [0-9]+")
  message(FATAL_ERROR "--version: ${version}")
endif()
file(MAKE_DIRECTORY ${PREFIX}/home)
file(TOUCH ${PREFIX}/home/some.flv)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen VORNIK_SMOKE=1 HOME=${PREFIX}/home
                        XDG_CONFIG_HOME=${PREFIX}/home/config VORNIK_COMPONENT_DIR=${BUILD}/bin
                        VORNIK_AUTOMATION_LOG=${PREFIX}/home/log.txt VORNIK_PRODUCT_SITE=http://127.0.0.1:9/
                        ${PREFIX}/bin/vornik ${PREFIX}/home/some.flv
                OUTPUT_VARIABLE smoke RESULT_VARIABLE result ERROR_QUIET TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT smoke MATCHES "window: Vornik [0-9]+ visible=1" OR NOT smoke MATCHES "conversion list: some.flv")
  message(FATAL_ERROR "the installed program's smoke run: ${smoke}")
endif()
message(STATUS "installed program: ${version}")
