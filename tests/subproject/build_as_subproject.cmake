# Configures tests/subproject/outer, which adds songsaver as a subdirectory, into an emptied
# BINARY_DIR, and builds TARGET there: the include roots and header checks must find the
# project's own sources and build tree, not the outer project's.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DTARGET=... [-DTAGLIB_PREFIX=...]
#         -P build_as_subproject.cmake
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/subproject/outer -B ${BINARY_DIR}
                        -G Ninja -DSONGSAVER_SOURCE_DIR=${SOURCE_DIR} -DSONGSAVER_TESTS=OFF
                        -DSONGSAVER_BENCH=OFF -DSONGSAVER_TAGLIB_PREFIX=${TAGLIB_PREFIX}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${TARGET}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${BINARY_DIR})
