#!/usr/bin/env bash
# Fetches the built-in fonts that Debian does not package: downloads each pinned npm package's
# tarball from the registry into .cache/fonts, refuses a tarball whose SHA-256 differs from the one
# kept in npm-fonts.txt, and extracts the one font file the build embeds. Idempotent: present
# files are kept. Needs curl, sha256sum and tar; npm is asked for the registry's address only when
# it is installed and no configuration names one.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="$root/.cache/fonts"
mkdir -p "$cache"

# The registry npm itself would use: its environment variable, then the user's and the system's
# configuration, then what npm answers when it is installed, then npm's own default.
registry_from_config() {
  local file
  for file in "$HOME/.npmrc" /etc/npmrc /usr/etc/npmrc; do
    [ -r "$file" ] || continue
    sed -n 's/^[[:space:]]*registry[[:space:]]*=[[:space:]]*//p' "$file" | head -n 1
  done | head -n 1
}
fail() {
  echo "fetch-fonts.sh: $*" >&2
  exit 1
}

registry="${npm_config_registry:-${NPM_CONFIG_REGISTRY:-$(registry_from_config)}}"
if [ -z "$registry" ] && command -v npm >/dev/null 2>&1; then
  registry="$(npm config get registry 2>/dev/null || true)"
fi
registry="${registry:-https://registry.npmjs.org}"
registry="${registry%/}"

for tool in curl sha256sum tar; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (install.sh installs it)"
done

while read -r spec sum member name; do
  case "$spec" in '' | '#'*) continue ;; esac
  [ -s "$cache/$name" ] && continue
  # name@version, where a scoped name starts with "@": the version follows the last "@".
  package="${spec%@*}"
  version="${spec##*@}"
  url="$registry/$package/-/${package##*/}-$version.tgz"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  if ! error=$(curl --fail --silent --show-error --location --retry 3 --retry-delay 2 \
    --connect-timeout 20 --max-time 300 --output "$tmp/package.tgz" "$url" 2>&1); then
    fail "could not download $spec from $url: ${error:-curl failed}"
  fi
  actual="$(sha256sum "$tmp/package.tgz" | cut -d' ' -f1)"
  [ "$actual" = "$sum" ] || fail "$spec from $url has SHA-256 $actual, expected $sum; not used"
  tar --no-same-owner -xzf "$tmp/package.tgz" -C "$tmp" "package/$member" ||
    fail "$spec from $url holds no $member"
  mv "$tmp/package/$member" "$cache/$name"
  rm -rf "$tmp"
  trap - EXIT
  echo "fetch-fonts.sh: $name from $spec"
done <"$here/npm-fonts.txt"
