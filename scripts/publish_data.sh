#!/bin/sh
# Builds the update server's tree for data release NUMBER from DATA_DIR:
#
#   OUT_DIR/Software/comicversion.htm                 the version page
#   OUT_DIR/Software/files/data-NUMBER/manifest.txt   size and SHA-256 of each file
#   OUT_DIR/Software/files/data-NUMBER/manifest.txt.sig
#   OUT_DIR/Software/files/data-NUMBER/comics.ini
#   OUT_DIR/Software/files/data-NUMBER/update.txt     the new catalogue
#   OUT_DIR/Software/files/data-NUMBER/ReadMe.txt
#
# Usage: scripts/publish_data.sh DATA_DIR NUMBER OUT_DIR
#
# DATA_DIR holds comics.ini, ReadMe.txt and the catalogue, as update.txt or,
# when there is none, as Pikora.ini. The manifest is signed with the key that
# signs updater downloads (scripts/make_update_key.sh), or with the private
# key file named in COMICS_UPDATE_KEY_FILE. The version page keeps the
# program and updater numbers of an existing OUT_DIR, else takes those of
# DATA_DIR/version.txt. A release number that OUT_DIR holds already is
# refused: installations that have it would never see a changed copy.
set -eu

if [ $# -ne 3 ]; then
  echo "usage: $0 DATA_DIR NUMBER OUT_DIR" >&2
  exit 2
fi
data=$1
number=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd -P)
key=${COMICS_UPDATE_KEY_FILE:-"$HOME/.config/funnex/update_signing_key.pem"}

fail() {
  echo "publish_data.sh: $*" >&2
  exit 1
}

case $number in
  '' | *[!0-9]* | 0*) fail "the release number must be a whole number from 1: $number" ;;
esac
[ ${#number} -le 9 ] || fail "the release number is too large: $number"
[ -r "$key" ] || fail "no signing key at $key (see scripts/make_update_key.sh)"
catalogue=$data/update.txt
[ -f "$catalogue" ] || catalogue=$data/Pikora.ini
for file in "$data/comics.ini" "$data/ReadMe.txt" "$catalogue"; do
  [ -f "$file" ] || fail "missing $file"
done

release=$out/Software/files/data-$number
[ ! -e "$release" ] || fail "$release exists already; publish a higher number"

# The number behind the first WORD in FILE, as the programs read it.
number_after() {
  sed -n "s/.*$1 *\([0-9][0-9]*\)\..*/\1/p" "$2" 2>/dev/null | head -n 1
}
page=$out/Software/comicversion.htm
numbers=$data/version.txt
[ -f "$page" ] && numbers=$page
program=$(number_after program "$numbers")
updater=$(number_after updater "$numbers")

staging=$(mktemp -d "${TMPDIR:-/tmp}/publish_data.XXXXXX")
trap 'rm -rf "$staging"' EXIT
cp "$data/comics.ini" "$staging/comics.ini"
cp "$catalogue" "$staging/update.txt"
cp "$data/ReadMe.txt" "$staging/ReadMe.txt"
{
  printf 'data %s\n' "$number"
  for name in comics.ini update.txt ReadMe.txt; do
    size=$(wc -c < "$staging/$name" | tr -d ' ')
    sum=$(sha256sum "$staging/$name" | cut -d ' ' -f 1)
    printf 'file %s %s %s\n' "$name" "$size" "$sum"
  done
} > "$staging/manifest.txt"
"$here/sign_updater.sh" "$staging/manifest.txt" "$key"

mkdir -p "$out/Software/files"
cp -R "$staging" "$release.part"
chmod 755 "$release.part"
mv "$release.part" "$release"
printf '<html><head><title>Comics releases</title></head><body>\n<p>program%s. data%s. updater%s.</p>\n</body></html>\n' \
  "${program:-0}" "$number" "${updater:-0}" > "$page.part"
mv "$page.part" "$page"
echo "$release"
