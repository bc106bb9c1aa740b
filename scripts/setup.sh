#!/usr/bin/env bash
# Installs what building and testing Zaltor needs on Debian 12, as root; skips what is there.
set -euo pipefail
# vsftpd: the FTP tests run it on a free port of their own; the system's service stays off.
packages=(cmake ninja-build g++ ccache qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 python3-pyftpdlib
          desktop-file-utils vsftpd)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
    # No service of these packages starts while they are installed.
    policy=/usr/sbin/policy-rc.d
    own_policy=false
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' >"$policy" && chmod +x "$policy" && own_policy=true
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" || status=$?
    if $own_policy; then rm -f "$policy"; fi
    [ "${status:-0}" -eq 0 ] || exit "$status"
    if [[ " ${missing[*]} " == *" vsftpd "* ]] && command -v systemctl >/dev/null; then
        systemctl disable --now vsftpd >/dev/null 2>&1 || true
    fi
fi
