# Installs Debian packages that are not installed yet; sourced by ./run and bench/run.
#   install_packages PACKAGE... [--optional PACKAGE...]
# Uses apt-get as root, or with sudo. The set-up goes on without an optional package that
# cannot be installed.

install_packages() {
    local required=() optional=() missing=() sudo=()
    while [ $# -gt 0 ]; do
        if [ "$1" = --optional ]; then
            shift
            optional=("$@")
            break
        fi
        required+=("$1")
        shift
    done
    local p
    for p in "${required[@]}" "${optional[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq >&2
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 && return 0
    [ ${#optional[@]} -gt 0 ] || return 1
    # Once more without the optional packages.
    local needed=()
    for p in "${missing[@]}"; do
        [[ " ${optional[*]} " == *" $p "* ]] || needed+=("$p")
    done
    [ ${#needed[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${needed[@]}" >&2
}
