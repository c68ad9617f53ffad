#!/usr/bin/env bash
# Builds the Debian packages from a build tree, unpacks them, and checks what they install.
#   package_test.sh build BUILD_DIR WORK   make WORK/*.deb; unpack brimwick-check alone to
#                                          WORK/check-root and all of them to WORK/root
#   package_test.sh CHECK SOURCE_DIR WORK  contents | validates | desktop | mime | transcoder |
#                                          manpages | lintian [hardened]
set -euo pipefail

step=$1
work=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

deb_of() {
    local deb
    for deb in "$work/$1"_*.deb "$work/$1"_*.ddeb; do
        [ -f "$deb" ] && { echo "$deb"; return; }
    done
    fail "no package $1 in $work"
}

# The names of the files a package installs, without the leading "./", one a line.
files_of() {
    dpkg-deb --fsys-tarfile "$(deb_of "$1")" | tar -t | sed 's|^\./||' | grep -v '/$' || true
}

# The programs of each package and the packages it is made of.
packages=(brimwick-check brimwick-gis brimwick)

case "$step" in
build)
    build_dir=$2
    rm -rf "$work"
    mkdir -p "$work"
    cpack --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log" >&2; fail "cpack"; }
    mv "$work"/cpack/*.deb "$work"/cpack/*.ddeb "$work/"
    for package in "${packages[@]}"; do
        dpkg-deb -x "$(deb_of "$package")" "$work/root"
    done
    dpkg-deb -x "$(deb_of brimwick-check)" "$work/check-root"
    ;;

contents)
    version=$(dpkg-deb -f "$(deb_of brimwick-check)" Version)
    [[ $version == 2023* ]] || fail "version $version"
    declare -A expected=(
        [brimwick-check]="usr/bin/brimwick-check
usr/share/Fernhale/Brimwick/English.lng
usr/share/Fernhale/Brimwick/Schemas/catalog.xml
usr/share/Fernhale/Brimwick/Schemas/MapaZas2021/EGIB.XSD
usr/share/Fernhale/Brimwick/Schemas/MapaZas2015+2021/EGIB.XSD
usr/share/Fernhale/Brimwick/Schemas/MapaZas2015/README.txt
usr/share/Fernhale/Brimwick/Schemas/ogc/gml/3.2.1/gml.xsd
usr/share/man/man1/brimwick-check.1.gz"
        [brimwick-gis]="usr/libexec/brimwick/brimwick-objects"
        [brimwick]="usr/bin/brimwick
usr/share/applications/example.fernhale.brimwick.desktop
usr/share/metainfo/example.fernhale.brimwick.metainfo.xml
usr/share/mime/packages/brimwick.xml
usr/share/man/man1/brimwick.1.gz"
    )
    # The icon in every size it is drawn in.
    icons=$2/app/resources/icons
    [ -f "$icons/brimwick.svg" ] \
        && expected[brimwick]+=$'\n'usr/share/icons/hicolor/scalable/apps/brimwick.svg
    for png in "$icons"/*/brimwick.png; do
        [ -f "$png" ] || continue
        size=$(basename "$(dirname "$png")")
        expected[brimwick]+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/brimwick.png"
    done
    declare -A owner=()
    for package in "${packages[@]}"; do
        listing=$(files_of "$package")
        expected[$package]+=$'\n'"usr/share/doc/$package/copyright"$'\n'"usr/share/doc/$package/changelog.gz"
        while read -r path; do
            grep -qxF "$path" <<<"$listing" || fail "$package lacks /$path"
        done <<<"${expected[$package]}"
        while read -r path; do
            [[ $path == usr/* ]] || fail "$package installs /$path outside /usr"
            # Only programs in /usr/bin: language files and the like lie under /usr/share.
            if [[ $path == usr/bin/* ]]; then
                [ -x "$work/root/$path" ] && file -b "$work/root/$path" | grep -q '^ELF' \
                    || fail "$package installs /$path in /usr/bin, which is no program"
            fi
            [ -z "${owner[$path]:-}" ] || fail "/$path is in ${owner[$path]} and $package"
            owner[$path]=$package
        done <<<"$listing"
        control=$(dpkg-deb -f "$(deb_of "$package")")
        grep -q '^Maintainer: .*<.*@.*>$' <<<"$control" || fail "$package maintainer: $control"
        grep -q '^Description: .\+' <<<"$control" || fail "$package description: $control"
        # Each program's debug symbols are in the package's own dbgsym package, under the
        # program's build ID, and the program itself is stripped.
        while read -r path; do
            file -b "$work/root/$path" | grep -q '^ELF' || continue
            id=$(readelf -n "$work/root/$path" | awk '/Build ID/ {print $3}')
            dpkg-deb -c "$(deb_of "$package-dbgsym")" \
                | grep "/usr/lib/debug/.build-id/${id:0:2}/${id:2}\.debug$" >/dev/null \
                || fail "$package-dbgsym lacks the debug symbols of /$path ($id)"
            grep -q '\.debug_info' <<<"$(readelf -S "$work/root/$path")" && fail "/$path is not stripped"
        done <<<"$listing"
    done
    depends() { dpkg-deb -f "$(deb_of "$1")" Depends; }
    # The terminal program's package needs Qt's core only, and neither GDAL nor the
    # graphical libraries, and neither does its program ask for them.
    check_depends=$(depends brimwick-check)
    for lib in libxerces-c3.2 libqt6core6 libxml2 libcurl4; do
        grep -q "$lib" <<<"$check_depends" || fail "brimwick-check does not depend on $lib: $check_depends"
    done
    for lib in libqt6gui6 libqt6widgets6 libgdal; do
        grep -q "$lib" <<<"$check_depends" && fail "brimwick-check depends on $lib: $check_depends"
    done
    needed=$(objdump -p "$work/check-root/usr/bin/brimwick-check" | awk '/NEEDED/ {print $2}')
    grep -q '^libQt6Core' <<<"$needed" || fail "brimwick-check links no QtCore: $needed"
    grep -qE '^lib(Qt6Gui|Qt6Widgets|gdal)' <<<"$needed" && fail "brimwick-check links $needed"
    grep -qE "libgdal[0-9]+" <<<"$(depends brimwick-gis)" || fail "brimwick-gis: $(depends brimwick-gis)"
    grep -q "brimwick-check (= $version)" <<<"$(depends brimwick-gis)" \
        || fail "brimwick-gis: $(depends brimwick-gis)"
    for needs in "brimwick-check (= $version)" "brimwick-gis (= $version)" libqt6widgets6; do
        grep -qF "$needs" <<<"$(depends brimwick)" || fail "brimwick lacks $needs: $(depends brimwick)"
    done
    ;;

validates)
    # brimwick-check unpacked alone validates with its own schemas.
    sample=$2/samples/egib-2021-valid.gml
    root=$work/check-root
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
    # Without brimwick-gis, --objects-out names the package to install.
    status=0
    out=$("$root/usr/bin/brimwick-check" --objects-out faulty.gpkg plan.gml 2>&1) || status=$?
    [ $status -eq 2 ] && grep -q brimwick-gis <<<"$out" || fail "without brimwick-gis: $status $out"
    # With it, the layer is written.
    rm -f faulty.gpkg
    status=0
    out=$("$work/root/usr/bin/brimwick-check" --objects-out faulty.gpkg plan.gml 2>&1) || status=$?
    [ $status -eq 0 ] && [ -s faulty.gpkg ] || fail "with brimwick-gis: $status $out"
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
    ;;

manpages)
    root=$work/root
    for page in brimwick brimwick-check; do
        file=$root/usr/share/man/man1/$page.1.gz
        for locale in C.UTF-8 C; do
            warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
            [ -z "$warnings" ] || fail "$page(1) in $locale: $warnings"
        done
        lexgrog "$file" | grep -q "$page - " || fail "$page(1) NAME"
        # The page is ASCII, whatever encoding man takes it for; the words of the source
        # with letters outside ASCII show as they are in a UTF-8 locale, and in an ASCII
        # locale as their bare letters, without a warning and without a letter lost.
        LC_ALL=C grep -q '[^ -~[:space:]]' <<<"$(zcat "$file")" && fail "$page(1) is not ASCII"
        words=$(perl -CSDA -Mutf8 -MUnicode::Normalize -ne \
            'while (/(\w*[^\x00-\x7F]\w*)/g) { my $w = $1; (my $b = NFD($w)) =~ s/\p{Mn}//g;
                 $b =~ tr/łŁ/lL/; print "$w $b\n" if $w =~ /\p{L}/ }' \
            "$2/packaging/man/$page.1.scd")
        utf8=$(LC_ALL=C.UTF-8 MANWIDTH=250 man -l "$file")
        ascii=$(LC_ALL=C MANWIDTH=250 man -l "$file")
        while read -r word bare; do
            [ -n "$word" ] || continue
            grep -qF "$word" <<<"$utf8" || fail "$page(1) in C.UTF-8 lacks '$word'"
            grep -qF "$bare" <<<"$ascii" || fail "$page(1) in the C locale lacks '$bare'"
        done <<<"$words"
    done
    # The Polish words that the page of brimwick-check quotes are among those checked.
    grep -q 'błędów' "$2/packaging/man/brimwick-check.1.scd" || fail "no Polish word to check"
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

lintian)
    # Errors and warnings fail. With "hardened" after WORK, so do lintian's notes that a program
    # lacks one of Debian's hardening features (informational to lintian; the packages of a
    # test build are not compiled with the flags that ./run package gives).
    status=0
    out=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 \
        "$work"/*.deb "$work"/*.ddeb 2>&1) \
        || status=$?
    [ -z "$out" ] || echo "$out"
    [ $status -eq 0 ] || fail "lintian (status $status)"
    if [ "${4:-}" = hardened ] && grep -q 'hardening-' <<<"$out"; then
        fail "a program lacks a hardening feature"
    fi
    ;;

*)
    fail "unknown step $step"
    ;;
esac
