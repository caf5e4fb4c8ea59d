#!/usr/bin/env bash
# install_test.sh: makes the release files (tools/package), checks the
# package's metadata and version, then installs the package on this machine
# with apt-get, checks what is installed (the program draws what the build
# draws, the manual page, the menu entry, the script type, the metadata), and
# removes it with apt-get remove --purge, checking that the folders it used
# hold the same files as before.
#
# Installing needs root and a free apt; without them, or when quillpath is
# already installed (someone's own, which is not ours to remove), that part
# is skipped with a message. Whatever happens, what was installed is purged.
#
# Usage: tests/package/install_test.sh   (tools/run-tests runs it)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out="$root/build/package"
work=$(mktemp -d)
installed=no
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# apt waits up to two minutes for another apt or dpkg to finish.
apt_get() { apt-get -o DPkg::Lock::Timeout=120 -y -q "$@"; }

purge() {
    if [[ $installed == yes ]]; then
        apt_get remove --purge quillpath >"$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
        installed=no
    fi
}
cleanup() {
    purge
    rm -rf "$work"
}
trap cleanup EXIT

"$root/tools/package"
debs=("$out"/quillpath_*.deb)
deb=${debs[0]}

# One version everywhere: the program, the package, the metadata, the files.
extracted="$work/extracted"
dpkg-deb -x "$deb" "$extracted"
version=$("$extracted/usr/bin/quillpath" --version)
version=${version#quillpath }
metainfo=usr/share/metainfo/org.quillpath.Quillpath.metainfo.xml
desktop=usr/share/applications/org.quillpath.Quillpath.desktop
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version is not $version"
grep -q "<release version=\"$version\"" "$extracted/$metainfo" || fail "metadata lacks release $version"
for file in "quillpath-$version.tar.gz" "quillpath-web-$version.tar.gz"; do
    [[ -f $out/$file ]] || fail "no $file"
done
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
dpkg --compare-versions "$version" gt 0 || fail "$version is not a Debian version"
# SDL2, which the program loads itself, is a dependency all the same.
[[ $(dpkg-deb -f "$deb" Depends) == *libsdl2-2.0-0* ]] || fail "SDL2 is not a dependency"
# The source release holds the tracked files, and knows its version.
tar -xzf "$out/quillpath-$version.tar.gz" -C "$work"
(cd "$root" && git ls-files) | sort >"$work/tracked"
(cd "$work/quillpath-$version" && find . -type f -printf '%P\n' -o -type l -printf '%P\n') | sort >"$work/released"
diff -u "$work/tracked" "$work/released" || fail "the source release is not the tracked files"
grep -q '^hash=[0-9a-f]\{40\}$' "$work/quillpath-$version/cmake/git-describe" ||
    fail "the source release does not name its commit"
# The web release is the page, ready to serve.
# (Lists go to files: grep -q stops reading at its match, and the writer's
# broken pipe would fail the pipeline.)
tar -tzf "$out/quillpath-web-$version.tar.gz" >"$work/web-files"
grep -qx "quillpath-web-$version/index.html" "$work/web-files" || fail "the web release has no index.html"

if [[ $(id -u) -ne 0 ]]; then
    echo "=== package test: install skipped: needs root (apt-get install)"
    exit $((failures > 0))
fi
if [[ $(dpkg-query -W -f='${Status}' quillpath 2>/dev/null || true) == *"ok installed" ]]; then
    echo "=== package test: install skipped: quillpath is already installed on this machine"
    exit $((failures > 0))
fi

# The folders the package puts files in, and the databases its triggers update.
mapfile -t folders < <(dpkg-deb -c "$deb" |
    awk '$1 !~ /^d/ { sub("^\\./", "/", $6); print $6 }' | xargs -n1 dirname | sort -u)
folders+=(/usr/share/mime /usr/share/applications)
# dpkg's own records of quillpath too; the rest of dpkg's folder changes
# whenever anyone installs anything. (find fails on what does not exist.)
snapshot() {
    { find "${folders[@]}" /var/lib/dpkg/info/quillpath.* -maxdepth 3 2>/dev/null || true; } | sort -u
}
snapshot >"$work/before"

export DEBIAN_FRONTEND=noninteractive
if ! apt_get install --no-install-recommends "$deb" >"$work/install.log" 2>&1; then
    if grep -q 'Could not get lock\|Unable to acquire the dpkg frontend lock' "$work/install.log"; then
        echo "=== package test: install skipped: apt is busy"
        exit $((failures > 0))
    fi
    installed=yes  # whatever half got in goes out again
    cat "$work/install.log" >&2
    fail "apt-get install"
    exit 1
fi
installed=yes

# The installed program draws what the build draws.
reference="$root/build/release/quillpath"
[[ -x $reference ]] || reference="$out/build/quillpath"
tree=/usr/share/quillpath/examples/tree.txt
(cd "$work" && /usr/bin/quillpath --headless --png installed.png "$tree" 5 &&
    "$reference" --headless --png built.png "$tree" 5) || fail "drawing the tree"
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed program draws another tree"
[[ $(/usr/bin/quillpath --version) == "quillpath $version" ]] || fail "installed --version"

[[ $(man -w quillpath) == /usr/share/man/man1/quillpath.1.gz ]] || fail "man -w quillpath"
MANWIDTH=80 man quillpath >"$work/man.txt" 2>"$work/man.err" || fail "man quillpath"
grep -q 'quillpath - run a turtle script' "$work/man.txt" || fail "man quillpath shows no NAME line"
grep -q "Quillpath $version" "$work/man.txt" || fail "man quillpath does not name $version"
[[ ! -s $work/man.err ]] || fail "man quillpath warns: $(cat "$work/man.err")"

desktop-file-validate "/$desktop" || fail "desktop-file-validate"
grep -qx "Exec=/usr/bin/quillpath --default-script /usr/share/quillpath/examples/spiral.txt %f" "/$desktop" ||
    fail "the menu entry starts something else"
[[ -f /usr/share/icons/hicolor/48x48/apps/quillpath.png ]] || fail "no menu icon"
appstreamcli validate --no-net "/$metainfo" || fail "appstreamcli validate"

# The shared MIME database knows the script type (the shared-mime-info
# trigger ran), and the desktop's defaults open it with the menu entry (the
# desktop-file-utils trigger ran).
grep -qx 'text/x-quillpath:\*\.qp' /usr/share/mime/globs || fail "the MIME database lacks *.qp"
[[ $(xdg-mime query default text/x-quillpath) == org.quillpath.Quillpath.desktop ]] ||
    fail "xdg-mime opens text/x-quillpath with '$(xdg-mime query default text/x-quillpath)'"

dpkg -L quillpath >"$work/files"
purge
while read -r path; do
    [[ -d $path ]] || [[ ! -e $path ]] || fail "$path is left after the purge"
done <"$work/files"
[[ ! -e /usr/bin/quillpath ]] || fail "/usr/bin/quillpath is left after the purge"
snapshot >"$work/after"
diff -u "$work/before" "$work/after" || fail "the purge left the file lists changed"

if ((failures > 0)); then
    echo "=== package test: $failures failed" >&2
    exit 1
fi
echo "=== package test: quillpath $version installed, checked and purged"
