# Copies a built program or library into the payload as it is to be installed:
# its run path is RPATH (empty: none at all) instead of the build tree's, so
# the installed file looks for what it needs beside itself, never in the
# build folder nor, through an empty entry, in the current folder.
#   cmake -DSOURCE=built -DTARGET=copy [-DRPATH=$ORIGIN] -P InstallReady.cmake
file(COPY_FILE "${SOURCE}" "${TARGET}")
if(RPATH)
  file(RPATH_SET FILE "${TARGET}" NEW_RPATH "${RPATH}")
else()
  file(RPATH_REMOVE FILE "${TARGET}")
endif()
