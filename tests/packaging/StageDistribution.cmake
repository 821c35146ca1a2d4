# Builds the package as a distribution does, for the tests of test_packaging:
# a tree of its own (BUILD) configured for /usr with a multiarch library
# folder, and only what is installed built in it. Each test stages its own
# install from it (DESTDIR). Later runs build only what changed.
#   cmake -DSOURCE=... -DBUILD=... -DCXX=... -DBUILD_TYPE=... -P StageDistribution.cmake
foreach(var SOURCE BUILD CXX BUILD_TYPE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "StageDistribution.cmake needs -D${var}=")
  endif()
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD}
          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
          -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu
          -DTOLVAR_BENCH=OFF -DTOLVAR_SANITIZE=OFF
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring ${BUILD} failed")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR jobs "(${cores} + 3) / 4")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target tolvar-installed -j ${jobs}
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building ${BUILD} failed")
endif()
