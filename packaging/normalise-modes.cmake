# The modes in the package are those the files were created with, and so depend on the umask of
# whoever runs cpack. The install rules give files fixed modes; this gives the rest theirs.
#
# Before packing (CPACK_PRE_BUILD_SCRIPTS): every staged directory gets 0755.
# After packing (CPACK_POST_BUILD_SCRIPTS): every member of the .deb's ar archive gets 0644 in
# its header, as dpkg-deb writes them. An ar header is 60 bytes of text: the name (16), the time
# (12), the owner (6), the group (6), the mode in octal (8) and the size of the member (10).
if(NOT DEFINED CPACK_PACKAGE_FILES)
    file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
    foreach(path IN LISTS staged)
        if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
            file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                 GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endforeach()
    return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" package_size)
    set(header 8) # after the archive's magic "!<arch>\n"
    while(header LESS package_size)
        file(READ "${package}" fields OFFSET ${header} LIMIT 60)
        string(SUBSTRING "${fields}" 58 2 header_end)
        if(NOT header_end STREQUAL "`\n")
            message(FATAL_ERROR "${package}: no ar member header at byte ${header}")
        endif()
        string(SUBSTRING "${fields}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        math(EXPR mode_field "${header} + 40")
        execute_process(COMMAND printf "%-8s" 100644
                        COMMAND dd "of=${package}" bs=1 seek=${mode_field} conv=notrunc status=none
                        COMMAND_ERROR_IS_FATAL ANY)
        # Members start at even offsets.
        math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
