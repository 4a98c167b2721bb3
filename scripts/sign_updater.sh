#!/bin/sh
# Signs an updater program for download by Funnex: writes <file>.sig, the
# Ed25519 signature of the file's bytes as 128 hexadecimal digits and a line
# feed, which Funnex checks against FUNNEX_UPDATE_PUBLIC_KEY.
#
# Usage: scripts/sign_updater.sh <file> [private-key-file]
#
# The key defaults to the one that make_update_key.sh makes.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <file> [private-key-file]" >&2
  exit 2
fi
file=$1
key=${2:-"$HOME/.config/funnex/update_signing_key.pem"}

signature=$(openssl pkeyutl -sign -inkey "$key" -rawin -in "$file" | od -An -v -tx1 | tr -d ' \n')
if [ ${#signature} -ne 128 ]; then
  echo "sign_updater.sh: signing $file failed" >&2
  exit 1
fi
printf '%s\n' "$signature" > "$file.sig"
