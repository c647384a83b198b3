#!/usr/bin/env bash
# Fetches the built-in fonts that Debian does not package: packs each pinned npm package into
# .cache/fonts, refuses a tarball whose SHA-256 differs from the one kept in npm-fonts.txt, and
# extracts the one font file the build embeds. Idempotent: present files are kept.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="$root/.cache/fonts"
mkdir -p "$cache"

if ! command -v npm >/dev/null 2>&1; then
  echo "fetch-fonts.sh: npm is missing (install.sh installs it)" >&2
  exit 1
fi

while read -r spec sum member name; do
  case "$spec" in ''|'#'*) continue ;; esac
  [ -s "$cache/$name" ] && continue
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "$spec" >/dev/null)
  tarball="$(ls "$tmp"/*.tgz)"
  actual="$(sha256sum "$tarball" | cut -d' ' -f1)"
  if [ "$actual" != "$sum" ]; then
    echo "fetch-fonts.sh: $spec has SHA-256 $actual, expected $sum; not used" >&2
    exit 1
  fi
  tar -xzf "$tarball" -C "$tmp" "package/$member"
  mv "$tmp/package/$member" "$cache/$name"
  rm -rf "$tmp"
  trap - EXIT
  echo "fetch-fonts.sh: $name from $spec"
done < "$here/npm-fonts.txt"
