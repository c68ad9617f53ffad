#!/bin/sh
# Mends the debug-symbol packages that CPack writes: their md5sums name the files by CPack's
# staging paths instead of their installed ones, and they carry no documentation folder. Each
# gets its md5sums again and /usr/share/doc/NAME-dbgsym as a link to the folder of the package
# it depends on, as Debian's own dbgsym packages have.
#   dbgsym_fixup.sh PACKAGE.ddeb...
set -eu

for ddeb in "$@"; do
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    dpkg-deb -R "$ddeb" "$tree"
    chmod 755 "$tree"
    find "$tree/usr" -type f -exec chmod 644 {} +
    name=$(dpkg-deb -f "$ddeb" Package)
    mkdir -p "$tree/usr/share/doc"
    ln -sfn "${name%-dbgsym}" "$tree/usr/share/doc/$name"
    (cd "$tree" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
        >"$tree/DEBIAN/md5sums"
    dpkg-deb --root-owner-group -Zgzip -b "$tree" "$ddeb" >/dev/null
    rm -rf "$tree"
    trap - EXIT
done
