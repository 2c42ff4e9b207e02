# Puts the browser caller's folder together, run by the build as a script:
#   cmake -DOUT=dir -DPROGRAM_DIR=dir -DPAGE_FILES=... -DPLATFORM_SCRIPTS=... -DARTWORK=...
#         -DAPP_ICON=svg -DRSVG_CONVERT=program -DSTAMP=file -P AssembleCallerPage.cmake
# The folder is made afresh: the page and the platform's scripts side by side (they import one
# another by name), the artwork in artwork/, the program, the icons, the page made from
# index.html.in with every module it imports named up front (so the browser fetches them at once,
# not import by import), and the service worker made from sw.js.in with the list of every file and
# a version that changes with any of them.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/artwork)
set(worker_template "")
set(page_template "")
foreach(file IN LISTS PAGE_FILES PLATFORM_SCRIPTS)
  get_filename_component(name ${file} NAME)
  if(name STREQUAL "sw.js.in")
    set(worker_template ${file})
  elseif(name STREQUAL "index.html.in")
    set(page_template ${file})
  else()
    file(COPY ${file} DESTINATION ${OUT})
  endif()
endforeach()
if(NOT worker_template OR NOT page_template)
  message(FATAL_ERROR "the page has no sw.js.in or no index.html.in")
endif()

# Every module of the page but its entry and the program (named in the page already); the
# workers load theirs.
file(GLOB modules RELATIVE ${OUT} ${OUT}/*.js)
list(SORT modules)
list(REMOVE_ITEM modules app.js banko-caller.js no-modules.js tick-worker.js http-worker.js)
set(MODULE_PRELOADS "")
foreach(module IN LISTS modules)
  string(APPEND MODULE_PRELOADS "  <link rel=\"modulepreload\" href=\"${module}\">\n")
endforeach()
string(STRIP "${MODULE_PRELOADS}" MODULE_PRELOADS)
set(MODULE_PRELOADS "  ${MODULE_PRELOADS}")
configure_file(${page_template} ${OUT}/index.html @ONLY)
file(COPY ${ARTWORK} DESTINATION ${OUT}/artwork)
file(COPY ${PROGRAM_DIR}/banko-caller.js ${PROGRAM_DIR}/banko-caller.wasm DESTINATION ${OUT})

file(COPY_FILE ${APP_ICON} ${OUT}/icon.svg)
foreach(size 192 512)
  execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${OUT}/icon-${size}.png ${APP_ICON}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not make the ${size} px icon")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${OUT} ${OUT}/*)
list(SORT files)
set(contents "")
set(listed "\"./\"")
foreach(file IN LISTS files)
  file(SHA256 ${OUT}/${file} sum)
  string(APPEND contents "${file} ${sum}\n")
  # The page itself is kept as the folder's address, "./", the only one the server gives it at.
  if(NOT file STREQUAL "index.html")
    string(APPEND listed ",\n  \"${file}\"")
  endif()
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 CALLER_VERSION)
set(CALLER_FILES "${listed}")
configure_file(${worker_template} ${OUT}/sw.js @ONLY)
file(TOUCH ${STAMP})
