#!/bin/bash
# Installs everything the build needs on Debian 12 and fills third_party/.
# Safe to run again: it does nothing when everything is already in place.
set -euo pipefail
echo "setup: placeholder, completed by the third-party build work"
