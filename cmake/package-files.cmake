# package-files.cmake: run by cpack on the installed tree before it is
# packed. Debian wants the program stripped, the manual page compressed, and
# a changelog and the copyright in the package's documentation folder; a hand
# install needs none of them. Everything is compressed without a time stamp (gzip -n), so that
# the same commit gives the same files.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/bin/quillpath")
  message(FATAL_ERROR "package-files.cmake: no program under ${usr}")
endif()
set(doc "${usr}/share/doc/quillpath")

function(QpGzip path)
  execute_process(COMMAND gzip -9nf "${path}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Stripped as Debian strips its programs: no symbols, nor the compilers'
# notes.
execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded
                        "${usr}/bin/quillpath" COMMAND_ERROR_IS_FATAL ANY)
QpGzip("${usr}/share/man/man1/quillpath.1")

# The package is native (the version has no Debian revision), so its
# changelog is changelog.gz; one entry, for the version packed, dated by its
# commit. What changed between releases is in the AppStream metadata.
if(QP_RELEASE_TYPE STREQUAL "stable")
  set(change "Release ${QP_VERSION}.")
else()
  set(change "Build between releases: ${QP_VERSION}.")
endif()
file(WRITE "${doc}/changelog" "quillpath (${QP_VERSION}) unstable; urgency=medium

  * ${change}

 -- ${QP_MAINTAINER}  ${QP_RELEASE_DATE_RFC2822}
")
QpGzip("${doc}/changelog")

file(COPY_FILE "${QP_SOURCE_DIR}/data/copyright" "${doc}/copyright")
