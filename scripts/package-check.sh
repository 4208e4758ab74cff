#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it:
#   lintian reports no error;
#   the control data: computed dependencies, section, no maintainer scripts;
#   unpacked into a temporary root, both programs answer --version and
#   --help, the desktop entry and the AppStream metainfo validate, the
#   desktop entry's command is in the package, the icons have their sizes,
#   the manual pages render cleanly and the bash completion completes.
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

fail() { echo "package-check: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
rm -f "$build"/pricorne_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { tail -n 30 "$build/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/pricorne_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "cpack wrote no pricorne_${version}_*.deb"
deb=${debs[0]}
echo "package-check: $deb"

lintian --fail-on error "$deb" || fail "lintian reports errors"

control() { dpkg-deb --field "$deb" "$1"; }
[ "$(control Package)" = pricorne ] || fail "package name $(control Package)"
[ "$(control Version)" = "$version" ] || fail "package version $(control Version), project $version"
[ "$(control Section)" = utils ] || fail "section $(control Section)"
case $(control Depends) in
  *libqt6widgets6*libcurl4*|*libcurl4*libqt6widgets6*) ;;
  *) fail "dependencies not computed from the libraries: $(control Depends)" ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/pricorne-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb --control "$deb" "$work/control"
scripts=$(cd "$work/control" && ls | grep -vx -e control -e md5sums || true)
[ -z "$scripts" ] || fail "unexpected maintainer scripts: $scripts"

root=$work/root
dpkg-deb --extract "$deb" "$root"
share=$root/usr/share
app=org.pricorne.Pricorne

for program in pricorne pricorne-cli; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
  help=$("$root/usr/bin/$program" --help) || fail "$program --help failed"
  [[ $help == "usage: $program "* ]] || fail "$program --help: $help"
done
[ ! -e "$root/usr/bin/pricorne-devstore" ] || fail "the stand-in store is in the package"

desktop-file-validate "$share/applications/$app.desktop" || fail "desktop entry"
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$share/applications/$app.desktop")
[ -x "$root/usr/bin/$exec_command" ] || fail "the desktop entry runs $exec_command, which the package lacks"
appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" || fail "AppStream metainfo"
grep -q "<release version=\"$version\"" "$share/metainfo/$app.metainfo.xml" || fail "no release entry for $version"

[ -f "$share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$app.png
  [[ $(file "$png") == *"PNG image data, $size x $size,"* ]] || fail "icon $png is not a ${size}x$size PNG"
done

for page in pricorne pricorne-cli; do
  manual=$share/man/man1/$page.1.gz
  [ -f "$manual" ] || fail "no manual page $page(1)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
done

# The completion, as bash-completion loads it, completes the commands, the
# options' values and a command's own options.
completion=$share/bash-completion/completions/pricorne-cli
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    compopt() { :; }  # works only inside a completion bash itself started
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _pricorne_cli pricorne-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$completion" "$@"
}
[ "$(complete_words pricorne-cli pri)" = prices ] || fail "completion of a command"
[ "$(complete_words pricorne-cli --mode rmb)" = rmbonly ] || fail "completion of --mode"
[ "$(complete_words pricorne-cli --rate JP)" = JPY= ] || fail "completion of --rate"
[ "$(complete_words pricorne-cli --region 日本 list --s | sort | tr '\n' ' ')" = "--search --sort " ] ||
  fail "completion of list's options"

echo "package-check: $deb passes"
