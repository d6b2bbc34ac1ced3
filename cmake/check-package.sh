#!/usr/bin/env bash
# Checks a built Debian package of paveX without installing it: its fields, the files it holds,
# what lintian says (errors fail; each warning must be one that docs/packaging.md explains), the
# desktop entry and the AppStream metadata, and that its programs run from where it unpacks.
#   cmake/check-package.sh build-package/pavex_VERSION_ARCH.deb
set -euo pipefail
deb=$1
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "package check: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package at $deb"
echo "== $deb"

field() { dpkg-deb --field "$deb" "$1"; }
version=$(sed -n 's/^project(pavex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
app_id=$(sed -n 's/^set(PAVEX_APP_ID \(.*\))$/\1/p' "$root/CMakeLists.txt")
[ "$(field Package)" = pavex ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version $(field Version), the tree says $version"
[ "$(basename "$deb")" = "pavex_${version}_$(field Architecture).deb" ] || fail "file name $(basename "$deb")"
depends=$(field Depends)
for needed in libqt6core6 libqt6widgets6 libicu fonts-dejavu-core fonts-tlwg-loma-otf fonts-noto-cjk; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
echo "Depends: $depends"

files=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in \
    ./usr/bin/pavex ./usr/bin/pavex-cli ./usr/share/pavex/networks/valmont.pdb \
    "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
    ./usr/share/icons/hicolor/scalable/apps/pavex.svg \
    ./usr/share/icons/hicolor/16x16/apps/pavex.png ./usr/share/icons/hicolor/48x48/apps/pavex.png \
    ./usr/share/icons/hicolor/256x256/apps/pavex.png \
    ./usr/share/man/man1/pavex.1.gz ./usr/share/man/man1/pavex-cli.1.gz \
    ./usr/share/bash-completion/completions/pavex-cli \
    ./usr/share/doc/pavex/copyright ./usr/share/doc/pavex/changelog.gz \
    ./usr/share/doc/pavex/json-output.md; do
    grep -qxF "$path" <<<"$files" || fail "the package lacks $path"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
cli="$unpacked/usr/bin/pavex-cli"
[ "$("$cli" --version)" = "pavex-cli $version" ] || fail "pavex-cli --version: $("$cli" --version)"
[ "$("$unpacked/usr/bin/pavex" --version)" = "pavex $version" ] || fail "pavex --version"
"$cli" route "$unpacked/usr/share/pavex/networks/valmont.pdb" Port-Ouest Observatoire --day mon \
    --hour 9 --language English | grep -q '^Get off at Observatoire$' || fail "no route"
for page in pavex pavex-cli; do
    wide=$(MANWIDTH=80 man -l "$unpacked/usr/share/man/man1/$page.1.gz" 2>/dev/null | awk 'length > 80')
    [ -z "$wide" ] || fail "$page(1) has lines wider than 80 columns: $wide"
done

# lintian: no error, and no warning that the notes do not explain.
echo "== lintian"
report=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
[ -z "$report" ] || echo "$report"
! grep -q '^E: ' <<<"$report" || fail "lintian reports errors"
while read -r tag; do
    grep -q "^| \`$tag\` |" "$root/docs/packaging.md" || fail "lintian warning $tag is not explained in docs/packaging.md"
done < <(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' <<<"$report" | sort -u)
echo "package check: ok ($(wc -l <<<"$files") entries)"
