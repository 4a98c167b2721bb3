#!/bin/sh
# Makes the Ed25519 key pair that signs Funnex's updater downloads and prints
# its public key as 64 hexadecimal digits, the value of the CMake option
# FUNNEX_UPDATE_PUBLIC_KEY.
#
# Usage: scripts/make_update_key.sh [private-key-file]
#
# The private key goes to ~/.config/funnex/update_signing_key.pem unless a
# file is named; it is never printed and may not lie inside this repository.
# An existing key file is kept, and its public key is printed again.
set -eu

key=${1:-"$HOME/.config/funnex/update_signing_key.pem"}
repo=$(cd "$(dirname "$0")/.." && pwd -P)

umask 077
mkdir -p "$(dirname "$key")"
keydir=$(cd "$(dirname "$key")" && pwd -P)
case "$keydir/" in
  "$repo"/*)
    echo "make_update_key.sh: refusing to put the private key inside $repo" >&2
    exit 1
    ;;
esac

if [ ! -e "$key" ]; then
  openssl genpkey -algorithm ED25519 -out "$key"
fi

# The DER form of an Ed25519 public key ends with the 32 bytes of the key.
openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | od -An -v -tx1 | tr -d ' \n'
echo
