# Run by cpack once the package is built: the Installed-Size dpkg-gencontrol would give, and the
# folders' modes whatever the umask.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# CPack sums the length of every path it packs: each directory's own 4 KiB, and the program twice,
# once more through the link /usr/bin/quendril. Debian counts every file and link rounded up to
# whole KiB and one KiB for every other entry, the top folder included. And the folders CPack
# makes on its own way to an installed file (usr, usr/share, ...) take their mode from the umask
# (drwx------ under umask 077). The package is unpacked, its control file corrected, every folder
# set to drwxr-xr-x, and packed again by dpkg-deb, which keeps the files' owners, modes and times
# and stamps its own members with SOURCE_DATE_EPOCH, as cpack does.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND sh -c "find . -path ./DEBIAN -prune -o -printf '%y %s\\n' | awk '\
      $1 == \"f\" || $1 == \"l\" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } \
      END { print kib }'"
    WORKING_DIRECTORY "${tree}" OUTPUT_VARIABLE kib OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
         "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  file(CHMOD_RECURSE "${tree}" DIRECTORY_PERMISSIONS
       OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(CHMOD "${tree}/DEBIAN/control" "${tree}/DEBIAN/md5sums"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
