#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/debian-packages.txt"

# Registers the board document type with the shared MIME database; quiet when already current.
install_mime_type() {
    local source="$here/../packaging/mime/tandrel.xml" mime_dir sudo=()
    if [[ $(id -u) -eq 0 ]]; then
        mime_dir=/usr/share/mime
    elif command -v sudo >/dev/null 2>&1; then
        mime_dir=/usr/share/mime
        sudo=(sudo)
    else
        mime_dir="${XDG_DATA_HOME:-$HOME/.local/share}/mime"
    fi
    cmp -s "$source" "$mime_dir/packages/tandrel.xml" && return 0
    echo "install-deps: registering the .tand file type in $mime_dir"
    "${sudo[@]}" mkdir -p "$mime_dir/packages"
    "${sudo[@]}" cp "$source" "$mime_dir/packages/tandrel.xml"
    "${sudo[@]}" update-mime-database "$mime_dir"
}

# Registers Tandrel with the desktop: its entry (run from this build), its icon, and the default
# program for board files. Quiet when already current.
install_desktop_entry() {
    local entry="$here/../packaging/tandrel.desktop" icon="$here/../packaging/tandrel.svg"
    local build program share sudo=()
    build=${TANDREL_BUILD_DIR:-"$here/../build"}
    program="$(cd "$(dirname "$build")" && pwd)/$(basename "$build")/app/tandrel"
    if [[ $(id -u) -eq 0 ]]; then
        share=/usr/share
    elif command -v sudo >/dev/null 2>&1; then
        share=/usr/share
        sudo=(sudo)
    else
        share="${XDG_DATA_HOME:-$HOME/.local/share}"
    fi
    local applications="$share/applications" icons="$share/icons/hicolor/scalable"
    local made
    made=$(mktemp)
    sed -e "s|^Exec=tandrel |Exec=\"$program\" |" "$entry" > "$made"
    if ! cmp -s "$made" "$applications/tandrel.desktop" || ! cmp -s "$icon" "$icons/apps/tandrel.svg" \
        || ! cmp -s "$icon" "$icons/mimetypes/application-x-tandrel.svg"; then
        echo "install-deps: registering Tandrel with the desktop in $share"
        "${sudo[@]}" mkdir -p "$applications" "$icons/apps" "$icons/mimetypes"
        "${sudo[@]}" install -m 644 "$made" "$applications/tandrel.desktop"
        "${sudo[@]}" install -m 644 "$icon" "$icons/apps/tandrel.svg"
        "${sudo[@]}" install -m 644 "$icon" "$icons/mimetypes/application-x-tandrel.svg"
        "${sudo[@]}" update-desktop-database -q "$applications"
        if command -v gtk-update-icon-cache >/dev/null 2>&1; then
            "${sudo[@]}" gtk-update-icon-cache -q -t -f "$share/icons/hicolor" || true
        fi
    fi
    # The file manager's thumbnails of boards: the thumbnailer of this build.
    local thumbnailer thumbnailers="$share/thumbnailers"
    thumbnailer="$(cd "$(dirname "$build")" && pwd)/$(basename "$build")/quicklook/tandrel-thumbnailer"
    sed -e "s|^TryExec=tandrel-thumbnailer|TryExec=$thumbnailer|" \
        -e "s|^Exec=tandrel-thumbnailer |Exec=\"$thumbnailer\" |" "$here/../packaging/tandrel.thumbnailer" > "$made"
    if ! cmp -s "$made" "$thumbnailers/tandrel.thumbnailer"; then
        echo "install-deps: registering the board thumbnailer in $thumbnailers"
        "${sudo[@]}" mkdir -p "$thumbnailers"
        "${sudo[@]}" install -m 644 "$made" "$thumbnailers/tandrel.thumbnailer"
    fi
    rm -f "$made"
    # The default belongs to the user who runs this, not to the superuser sudo speaks for.
    if [[ $(xdg-mime query default application/x-tandrel 2>/dev/null) != "tandrel.desktop" ]]; then
        xdg-mime default tandrel.desktop application/x-tandrel
    fi
}

# The comma-decimal locale the number tests run under; quiet when already there.
generate_test_locale() {
    local sudo=()
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
    if [[ $(id -u) -ne 0 ]]; then
        command -v sudo >/dev/null 2>&1 || { echo "install-deps: cannot generate de_DE.UTF-8 without root" >&2; return 0; }
        sudo=(sudo)
    fi
    echo "install-deps: generating the de_DE.UTF-8 locale"
    "${sudo[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
}

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "install-deps: all ${#wanted[@]} packages are present."
    generate_test_locale
    install_mime_type
    install_desktop_entry
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
else
    echo "install-deps: ERROR: missing packages (${missing[*]}) and neither root nor sudo is available." >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -qq; then
    echo "install-deps: ERROR: 'apt-get update' failed; is the Debian package registry reachable?" >&2
    exit 1
fi
if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "install-deps: ERROR: could not install: ${missing[*]}" >&2
    exit 1
fi
echo "install-deps: done."
generate_test_locale
install_mime_type
install_desktop_entry
