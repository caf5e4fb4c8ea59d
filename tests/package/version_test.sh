#!/usr/bin/env bash
# version_test.sh: the version cmake/version.cmake gives a throw-away git
# history at each point of a release's life, in a checkout and in a source
# release made by git archive, and that an unchanged version leaves the
# written files alone (else every build would rebuild the program).
#
# Usage: version_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/repo
failures=0

git init -q "$repo"
git -C "$repo" config user.email test@example.invalid
git -C "$repo" config user.name test
mkdir "$repo/cmake"
cp "$source_dir/cmake/git-describe" "$repo/cmake/"
cp "$source_dir/.gitattributes" "$repo/"

commit() {
    echo "$1" >"$repo/file"
    git -C "$repo" add -A
    GIT_COMMITTER_DATE="$2 +0000" git -C "$repo" commit -q -m "$1"
}

# version_of DIR: the version and the release date written for DIR.
version_of() {
    cmake -DBASE=1.0.0 -DSOURCE_DIR="$1" -DOUT_DIR="$work/out" -P "$source_dir/cmake/version.cmake"
    sed -n 's/^#define QP_VERSION "\(.*\)"$/\1/p' "$work/out/quillpath_version.h"
    sed -n 's/^set(QP_RELEASE_\(TYPE\|DATE\) \(.*\))$/\2/p' "$work/out/quillpath_version.cmake"
}

expect() {
    local what=$1 dir=$2 want=$3 got
    got=$(version_of "$dir" | paste -sd' ')
    # shellcheck disable=SC2053 # want may end in a pattern
    if [[ $got != $want ]]; then
        echo "FAIL: $what: got '$got', want '$want'" >&2
        failures=$((failures + 1))
    fi
}

hash() { git -C "$repo" rev-parse --short=7 HEAD; }

commit one "2026-01-02 10:00:00"
commit two "2026-01-03 10:00:00"
expect "no tag yet" "$repo" "1.0.0~git.2.g$(hash) development 2026-01-03"
git -C "$repo" tag v0.9.0 HEAD~1
expect "after an older release" "$repo" "1.0.0~git.1.g$(hash) development 2026-01-03"
git -C "$repo" tag v1.0.0
expect "the release" "$repo" "1.0.0 stable 2026-01-03"
commit three "2026-02-01 10:00:00"
expect "after the release" "$repo" "1.0.0+git.1.g$(hash) development 2026-02-01"

# A source release says what its commit's checkout says.
git -C "$repo" archive --prefix=release/ HEAD | tar -x -C "$work"
expect "source release" "$work/release" "1.0.0+git.1.g$(hash) development 2026-02-01"
git -C "$repo" checkout -q v1.0.0
git -C "$repo" archive --prefix=release-tag/ HEAD | tar -x -C "$work"
expect "source release of the tag" "$work/release-tag" "1.0.0 stable 2026-01-03"
# Sources that are neither (a copy of the files): the release named in CMake.
mkdir "$work/copy"
cp -r "$source_dir/cmake" "$work/copy/"
expect "plain copy" "$work/copy" "1.0.0 stable *"

# Uncommitted changes to tracked files show; new files do not.
git -C "$repo" checkout -q master 2>/dev/null || git -C "$repo" checkout -q main
echo new >"$repo/untracked"
expect "untracked file" "$repo" "1.0.0+git.1.g$(hash) development 2026-02-01"
echo changed >"$repo/file"
expect "changed file" "$repo" "1.0.0+git.1.g$(hash).dirty development 2026-02-01"
git -C "$repo" checkout -q v1.0.0 -- file
git -C "$repo" stash -q
git -C "$repo" checkout -q v1.0.0
echo changed >"$repo/file"
expect "changed release" "$repo" "1.0.0+dirty development 2026-01-03"

# The same version again: the files keep their time, so nothing rebuilds.
touch -d "2000-01-01" "$work/out/quillpath_version.h" "$work/out/quillpath_version.cmake"
version_of "$repo" >/dev/null
if [[ -n $(find "$work/out" -type f -newermt "2001-01-01") ]]; then
    echo "FAIL: the unchanged version was written again" >&2
    failures=$((failures + 1))
fi

exit $((failures > 0))
