#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing (run as
# root or with sudo available):
#   tools/install-deps.sh [--build] [--test] [--fuzz] [--plot] [--all]
#   --build  what building the player needs: cmake, make, g++ (start.sh)
#   --test   --build plus GoogleTest and Google Benchmark (the default; test.sh)
#   --fuzz   --test plus clang and its sanitizer and fuzzer runtimes
#   --plot   python3 with matplotlib, for tools/plot_trace.py only
#   --all    everything above
# Only the build packages are required: an optional package that the
# distribution does not offer is reported and skipped, never fatal.
set -uo pipefail

build_pkgs=(cmake make g++)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev)
fuzz_pkgs=(clang libclang-rt-14-dev)
plot_pkgs=(python3 python3-matplotlib)

want_build=false want_test=false want_fuzz=false want_plot=false
[ $# -eq 0 ] && set -- --test
for arg in "$@"; do
    case $arg in
        --build) want_build=true ;;
        --test) want_build=true; want_test=true ;;
        --fuzz) want_build=true; want_test=true; want_fuzz=true ;;
        --plot) want_plot=true ;;
        --all) want_build=true; want_test=true; want_fuzz=true; want_plot=true ;;
        *) echo "usage: $0 [--build] [--test] [--fuzz] [--plot] [--all]" >&2; exit 2 ;;
    esac
done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

required=() optional=()
if $want_build; then for p in "${build_pkgs[@]}"; do installed "$p" || required+=("$p"); done; fi
if $want_test; then for p in "${test_pkgs[@]}"; do installed "$p" || optional+=("$p"); done; fi
if $want_fuzz; then for p in "${fuzz_pkgs[@]}"; do installed "$p" || optional+=("$p"); done; fi
if $want_plot; then for p in "${plot_pkgs[@]}"; do installed "$p" || optional+=("$p"); done; fi
[ ${#required[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq || echo "install-deps.sh: apt-get update failed; trying with the package lists at hand" >&2
apt_install() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$@"; }

if [ ${#required[@]} -gt 0 ]; then
    echo "installing: ${required[*]}"
    apt_install "${required[@]}" || { echo "install-deps.sh: cannot install ${required[*]}" >&2; exit 1; }
fi
# One at a time, so that a package the distribution lacks costs only itself.
for p in "${optional[@]}"; do
    echo "installing: $p"
    apt_install "$p" || echo "install-deps.sh: $p is not available here; skipped" >&2
done
exit 0
