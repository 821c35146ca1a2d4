# Tests that run the real programs on a virtual display: xvfb-run starts an
# Xvfb of the test's own, searching upward from the test's display number for
# a free one (each test starts at its own, so that tests started together
# rarely contend for one).
find_program(TOLVAR_XVFB_RUN xvfb-run)

# tolvar_add_xvfb_test(NAME name DISPLAY number SCREEN WxHxD TIMEOUT seconds
#                      [ENVIRONMENT var=value...] COMMAND command args...)
# The command runs with QT_QPA_PLATFORM=xcb (and no leak report: the display's
# libraries' leaks are not ours). The server keeps running when its last
# client leaves (-noreset): a reset drops every client still connecting, so
# a program started as the test's xdotool ends would lose its display.
# Without xvfb-run the test is reported as skipped.
function(tolvar_add_xvfb_test)
  cmake_parse_arguments(X "" "NAME;DISPLAY;SCREEN;TIMEOUT" "ENVIRONMENT;COMMAND" ${ARGN})
  if(TOLVAR_XVFB_RUN)
    add_test(NAME ${X_NAME}
             COMMAND ${TOLVAR_XVFB_RUN} -a -n ${X_DISPLAY} -s "-screen 0 ${X_SCREEN} -nolisten tcp -noreset"
                     ${X_COMMAND})
  else()
    add_test(NAME ${X_NAME}
             COMMAND sh -c "echo 'SKIPPED: xvfb-run is not installed (package xvfb, scripts/packages.txt)' >&2; exit 77")
  endif()
  set(env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 ${X_ENVIRONMENT})
  set_tests_properties(${X_NAME} PROPERTIES TIMEOUT ${X_TIMEOUT} SKIP_RETURN_CODE 77 ENVIRONMENT "${env}")
endfunction()
