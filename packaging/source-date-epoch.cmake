# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): fixes SOURCE_DATE_EPOCH, the time
# the package gives every file, archive member and compressed header, so that two builds of one
# source give the same package. A SOURCE_DATE_EPOCH in the environment is kept; without one it
# is the time of the last commit when the source is a git checkout of its own, else (an unpacked
# source tarball) the date of the newest entry in packaging/changelog.
#
# Also runs as a script: cmake -DCPACK_FELD_SOURCE_DIR=SOURCE_DIR -P source-date-epoch.cmake
set(source_dir "${CPACK_FELD_SOURCE_DIR}")
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
set(origin "the environment")
if(epoch STREQUAL "")
    # Only the source's own repository counts, not one an unpacked tarball happens to lie in.
    execute_process(COMMAND git -C "${source_dir}" rev-parse --show-toplevel
                    RESULT_VARIABLE status OUTPUT_VARIABLE toplevel ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${source_dir}" real_source_dir)
    if(status EQUAL 0 AND toplevel STREQUAL real_source_dir)
        execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                        RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_QUIET
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(origin "the last commit")
    endif()
    if(NOT status EQUAL 0 OR epoch STREQUAL "")
        execute_process(COMMAND dpkg-parsechangelog -l "${source_dir}/packaging/changelog"
                                -STimestamp
                        RESULT_VARIABLE status OUTPUT_VARIABLE epoch
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(origin "packaging/changelog")
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "dpkg-parsechangelog cannot read packaging/changelog: ${status}")
        endif()
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH '${epoch}' from ${origin} is no number of seconds")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
message(STATUS "SOURCE_DATE_EPOCH=${epoch} (from ${origin})")
