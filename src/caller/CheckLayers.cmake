# Checks that every file of the caller's layers includes only from its own folder and the ones
# below it (CallerLayers.cmake). Run as a script:
#   cmake -DCALLER_DIR=src/caller [-DLAYER=serverlink -DSTAMP=file] -P CheckLayers.cmake
# With LAYER, checks that layer alone and touches STAMP when it passes (the build's step);
# without, checks every layer (the test). Fails with one line per wrong include.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CallerLayers.cmake)

if(DEFINED LAYER)
  set(layers ${LAYER})
else()
  set(layers ${BANKO_CALLER_LAYERS})
endif()

set(wrong "")
foreach(layer IN LISTS layers)
  set(allowed ${layer} ${BANKO_CALLER_BELOW_${layer}})
  list(JOIN allowed ", " allowedText)
  file(GLOB files ${CALLER_DIR}/${layer}/*.h ${CALLER_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
      file(RELATIVE_PATH shown ${CALLER_DIR}/.. ${file})
      if(header MATCHES "^caller/([^/]+)/")
        set(folder ${CMAKE_MATCH_1})
        if(NOT folder IN_LIST allowed)
          list(APPEND wrong "${shown} includes ${header}: caller/${layer} may include only from ${allowedText}")
        endif()
      elseif(header MATCHES "(^|/)\\.\\./")
        # A path that climbs out of the folder would pass by the rule above.
        list(APPEND wrong "${shown} includes ${header}: include the caller's headers as caller/FOLDER/NAME.h")
      endif()
    endforeach()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " lines)
  message(FATAL_ERROR "wrong-way includes in the caller's layers:\n  ${lines}")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
