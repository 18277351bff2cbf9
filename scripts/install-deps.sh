#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Sorvane needs.
# Safe to run again: apt skips what is already there. Works as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  libqt6opengl6-dev libgl-dev
  libxml2-dev libxml2-utils libxslt1-dev libcurl4-openssl-dev libssl-dev
  libzint-dev zbar-tools dmtx-utils qpdf libqpdf-dev libxlsxwriter-dev libzip-dev zlib1g-dev libfreexl-dev
  libgtest-dev googletest libbenchmark-dev
  postgresql postgresql-client
  poppler-utils xvfb xauth fonts-dejavu-core
  sqlite3 libsqlite3-dev libpq-dev
  clang libclang-rt-14-dev clang-format
  # Function lengths for scripts/check-length.sh.
  universal-ctags
  # A real web server on loopback for the tests of the HTTPS clients.
  nginx-light
  # A real FTP server with explicit TLS on loopback for the tests of the FTP clients.
  python3-pyftpdlib python3-openssl
  # SFTP: the client's library, the SSH peer of the tests (libssh's server side)
  # and a real SSH server on loopback.
  libssh2-1-dev libssh-dev openssh-server openssh-sftp-server
  # A real mail server (SMTP with STARTTLS, implicit TLS and checked logins) on
  # loopback for the tests of the mail sender.
  python3-aiosmtpd
  # The tests sign received invoices with a throw-away certificate.
  openssl
  # Messages of the exchange system's certified mailbox are parsed with GMime;
  # a real IMAP server on loopback for the tests of the mailbox reader.
  libgmime-3.0-dev dovecot-imapd
  # A real print server on loopback for the tests of direct printing (the
  # program's print support speaks to it through the client library Qt uses).
  cups-daemon
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "All packages already installed."
fi
