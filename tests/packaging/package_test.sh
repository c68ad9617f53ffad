#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it, and checks what it installs.
#   package_test.sh build BUILD_DIR WORK      make WORK/brimwick_*.deb and unpack it to WORK/root
#   package_test.sh CHECK SOURCE_DIR WORK     contents | validates | desktop | mime | transcoder
set -euo pipefail

step=$1
work=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

case "$step" in
build)
    build_dir=$2
    rm -rf "$work"
    mkdir -p "$work"
    cpack --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log" >&2; fail "cpack"; }
    debs=("$work"/cpack/brimwick_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $work/cpack"
    mv "${debs[0]}" "$work/"
    dpkg-deb -x "$work"/brimwick_*.deb "$work/root"
    ;;

contents)
    deb=$(echo "$work"/brimwick_*.deb)
    root=$work/root
    [ -d "$root" ] || fail "package not unpacked"
    expected=(
        usr/bin/brimwick
        usr/bin/brimwick-check
        usr/bin/English.lng
        usr/share/Fernhale/Brimwick/Schemas/catalog.xml
        usr/share/Fernhale/Brimwick/Schemas/MapaZas2021/EGIB.XSD
        usr/share/Fernhale/Brimwick/Schemas/MapaZas2015+2021/EGIB.XSD
        usr/share/Fernhale/Brimwick/Schemas/MapaZas2015/README.txt
        usr/share/Fernhale/Brimwick/Schemas/ogc/gml/3.2.1/gml.xsd
        usr/share/applications/example.fernhale.brimwick.desktop
        usr/share/metainfo/example.fernhale.brimwick.metainfo.xml
        usr/share/mime/packages/brimwick.xml
        usr/share/man/man1/brimwick.1.gz
        usr/share/man/man1/brimwick-check.1.gz
    )
    # The icon in every size it is drawn in.
    icons=$2/app/resources/icons
    [ -f "$icons/brimwick.svg" ] && expected+=(usr/share/icons/hicolor/scalable/apps/brimwick.svg)
    for png in "$icons"/*/brimwick.png; do
        [ -f "$png" ] || continue
        size=$(basename "$(dirname "$png")")
        expected+=("usr/share/icons/hicolor/${size}x${size}/apps/brimwick.png")
    done
    for path in "${expected[@]}"; do
        [ -f "$root/$path" ] || fail "missing /$path"
    done
    for program in brimwick brimwick-check; do
        [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
    done
    outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' || true)
    [ -z "$outside" ] || fail "files outside /usr: $outside"
    control=$(dpkg-deb -f "$deb")
    grep -q '^Package: brimwick$' <<<"$control" || fail "package name: $control"
    grep -q '^Version: 2023' <<<"$control" || fail "version: $control"
    grep -q '^Maintainer: .*<.*@.*>$' <<<"$control" || fail "maintainer: $control"
    grep -q '^Description: .\+' <<<"$control" || fail "description: $control"
    for lib in libxerces-c3.2 libqt6widgets6 libcurl4; do
        grep -q "^Depends: .*$lib" <<<"$control" || fail "no dependency on $lib: $control"
    done
    ;;

validates)
    sample=$2/samples/egib-2021-valid.gml
    root=$work/root
    files=$(mktemp -d)
    trap 'rm -rf "$files"' EXIT
    # A folder without XSD files, so that the file is staged among the installed schemas.
    cp "$sample" "$files/plan.gml"
    cd "$files"
    status=0
    out=$(env -u BRIMWICK_COMMON_DOCUMENTS "$root/usr/bin/brimwick-check" plan.gml 2>&1) || status=$?
    [ $status -eq 0 ] || fail "status $status: $out"
    grep -q "Wynik walidacji: POZYTYWNY" <<<"$out" || fail "not valid: $out"
    # Without the unpacked schemas the same run fails: they, and no other copy, were used.
    mv "$root/usr/share/Fernhale" "$root/usr/share/Fernhale.away"
    status=0
    out=$(env -u BRIMWICK_COMMON_DOCUMENTS "$root/usr/bin/brimwick-check" plan.gml 2>&1) || status=$?
    mv "$root/usr/share/Fernhale.away" "$root/usr/share/Fernhale"
    [ $status -eq 1 ] || fail "status $status without the schemas: $out"
    ;;

transcoder)
    # Both programs export their conversion of numbers to the local code page, and Xerces-C's
    # calls reach it in a run.
    root=$work/root
    files=$(mktemp -d)
    trap 'rm -rf "$files"' EXIT
    cp "$2/samples/egib-2021-valid.gml" "$files/plan.gml"
    "$2/tools/local_code_page_check.sh" "$root/usr/bin/brimwick" || fail "brimwick"
    "$2/tools/local_code_page_check.sh" "$root/usr/bin/brimwick-check" \
        env -u BRIMWICK_COMMON_DOCUMENTS "$root/usr/bin/brimwick-check" "$files/plan.gml" \
        || fail "brimwick-check"
    ;;

desktop)
    root=$work/root
    desktop-file-validate "$root/usr/share/applications/example.fernhale.brimwick.desktop"
    grep -qx 'Exec=brimwick %f' "$root/usr/share/applications/example.fernhale.brimwick.desktop" \
        || fail "Exec line"
    appstreamcli validate --no-net "$root/usr/share/metainfo/example.fernhale.brimwick.metainfo.xml"
    for page in brimwick brimwick-check; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l \
            "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page(1): $warnings"
        lexgrog "$root/usr/share/man/man1/$page.1.gz" | grep -q "$page - " || fail "$page(1) NAME"
    done
    ;;

mime)
    root=$work/root
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    mkdir -p "$data/share/mime/packages" "$data/home"
    cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/brimwick.xml" \
        "$data/share/mime/packages/"
    update-mime-database "$data/share/mime"
    # A GML file without a telling name is known by the GML namespace near its start.
    cp "$2/samples/egib-2021-valid.gml" "$data/delivery"
    cp "$2/samples/egib-2021-valid.gml" "$data/delivery.gml"
    for file in delivery delivery.gml; do
        type=$(XDG_DATA_HOME="$data/home" XDG_DATA_DIRS="$data/share" \
            gio info -a standard::content-type "$data/$file" | awk '/content-type/ {print $2}')
        [ "$type" = application/gml+xml ] || fail "$file is $type"
    done
    ;;

*)
    fail "unknown step $step"
    ;;
esac
