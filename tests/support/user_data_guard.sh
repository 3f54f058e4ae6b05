#!/usr/bin/env bash
# The suite runs with HOME and XDG_DATA_HOME on a fresh folder of the build tree, so a test that
# falls back to the player's data folder writes there instead of the player's own. "setup" makes
# the fresh folder; "check", run after every test, fails when anything reached a data folder in it.
#
#   user_data_guard.sh setup|check FOLDER
set -euo pipefail

mode=${1:?usage: user_data_guard.sh setup|check FOLDER}
root=${2:?usage: user_data_guard.sh setup|check FOLDER}
case $mode in
    setup)
        rm -rf "$root"
        mkdir -p "$root/home" "$root/xdg"
        echo "PASS: the suite's home and data home are fresh under $root"
        ;;
    check)
        leaked=0
        for dir in "$root/home/.local/share/corvantis" "$root/xdg/corvantis"; do
            if [ -e "$dir" ]; then
                echo "FAIL: the suite wrote into the default data folder $dir:"
                find "$dir" | head -n 20
                leaked=1
            fi
        done
        [ "$leaked" -eq 0 ] || exit 1
        echo "PASS: no test used the default data folder"
        ;;
    *)
        echo "usage: user_data_guard.sh setup|check FOLDER"
        exit 2
        ;;
esac
