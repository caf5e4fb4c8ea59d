# version.cmake: the version the program prints and the packages carry.
#
# CMakeLists.txt's project(VERSION) names the release; where the sources are
# not exactly that release's tag (vX.Y.Z), the commit is added in a form that
# is also a valid Debian version and sorts right for upgrades:
#
#   1.0.0                     at the tag v1.0.0
#   1.0.0+git.5.gabc1234      5 commits after v1.0.0 (after the release)
#   1.0.0~git.5.gabc1234      5 commits after an older tag, or 5 commits in
#                             all when there is no tag yet (before the release)
#   ....dirty                 with uncommitted changes to tracked files
#
# The sources are asked with git when they are a git checkout; a source
# release made by git archive carries the same facts in cmake/git-describe,
# which git fills in when it writes the archive. Without either, the version
# is project(VERSION) alone.
#
# Run as a script (cmake -DBASE=... -DSOURCE_DIR=... -DOUT_DIR=... -P
# version.cmake) at every build, it writes quillpath_version.h, defining
# QP_VERSION for the program, and quillpath_version.cmake, setting QP_VERSION,
# QP_RELEASE_TYPE (stable or development) and the commit's date
# QP_RELEASE_DATE (2026-12-18) and QP_RELEASE_DATE_RFC2822 for what is
# installed and packaged; each file is rewritten only when its text changes,
# so that nothing is rebuilt for nothing.

function(QpGit out)
  execute_process(COMMAND git ${ARGN} WORKING_DIRECTORY "${QP_GIT_DIR}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    set(text "")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# describe: git describe's answer ("v1.0.0", "v1.0.0-5-gabc1234" or empty when
# there is no tag); hash: the commit's short hash; count: the commits in all;
# time: the commit's time in seconds since 1970.
function(QpDescribe source describe hash count dirty time)
  set(QP_GIT_DIR "${source}")
  QpGit(top rev-parse --show-toplevel)
  if(top AND EXISTS "${top}" AND EXISTS "${source}")
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${source}" real_source)
  endif()
  if(top AND top STREQUAL real_source)
    QpGit(d describe --tags --match "v[0-9]*" --abbrev=7)
    QpGit(h rev-parse --short=7 HEAD)
    QpGit(n rev-list --count HEAD)
    QpGit(t log -1 --format=%ct)
    QpGit(changes status --porcelain --untracked-files=no)
    set(changed OFF)
    if(changes)
      set(changed ON)
    endif()
  else()
    # A source release: cmake/git-describe as git archive wrote it, or as
    # the checkout has it (unexpanded) when the sources came some other way.
    set(d "")
    set(h "")
    set(n "")
    set(t "")
    set(changed OFF)
    if(EXISTS "${source}/cmake/git-describe")
      file(STRINGS "${source}/cmake/git-describe" lines)
      foreach(line IN LISTS lines)
        if(line MATCHES "Format:")
          # not filled in: not written by git archive
        elseif(line MATCHES "^describe=(.*)$")
          set(d "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^hash=([0-9a-f]+)$")
          string(SUBSTRING "${CMAKE_MATCH_1}" 0 7 h)
        elseif(line MATCHES "^time=([0-9]+)$")
          set(t "${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endif()
  endif()
  set(${describe} "${d}" PARENT_SCOPE)
  set(${hash} "${h}" PARENT_SCOPE)
  set(${count} "${n}" PARENT_SCOPE)
  set(${dirty} "${changed}" PARENT_SCOPE)
  set(${time} "${t}" PARENT_SCOPE)
endfunction()

function(QpVersion out base describe hash count dirty)
  set(version "${base}")
  if(describe STREQUAL "v${base}")
    # the release itself
  elseif(describe MATCHES "^v${base}-([0-9]+)-g([0-9a-f]+)$")
    set(version "${base}+git.${CMAKE_MATCH_1}.g${CMAKE_MATCH_2}")
  elseif(describe MATCHES "-([0-9]+)-g([0-9a-f]+)$")
    set(version "${base}~git.${CMAKE_MATCH_1}.g${CMAKE_MATCH_2}")
  elseif(hash AND count)
    set(version "${base}~git.${count}.g${hash}")
  elseif(hash)
    # A source release of a history without tags: git archive cannot count.
    set(version "${base}~git.g${hash}")
  endif()
  if(dirty)
    if(version STREQUAL base)
      set(version "${version}+dirty")
    else()
      set(version "${version}.dirty")
    endif()
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

function(QpWriteIfChanged path text)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${path}" "${text}")
  endif()
endfunction()

QpDescribe("${SOURCE_DIR}" describe hash count dirty time)
QpVersion(version "${BASE}" "${describe}" "${hash}" "${count}" "${dirty}")
set(type development)
if(version STREQUAL BASE)
  set(type stable)
endif()
# string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH names; without a
# commit, the time of the build.
if(time)
  set(ENV{SOURCE_DATE_EPOCH} "${time}")
endif()
string(TIMESTAMP date "%Y-%m-%d" UTC)
string(TIMESTAMP rfc2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
QpWriteIfChanged("${OUT_DIR}/quillpath_version.h"
  "// Written by cmake/version.cmake at build time.\n#define QP_VERSION \"${version}\"\n")
QpWriteIfChanged("${OUT_DIR}/quillpath_version.cmake" "# Written by cmake/version.cmake at build time.
set(QP_VERSION \"${version}\")
set(QP_RELEASE_TYPE ${type})
set(QP_RELEASE_DATE ${date})
set(QP_RELEASE_DATE_RFC2822 \"${rfc2822}\")
")
