#!/bin/sh
# Stands in for the console's menu program in the emulated game test: notes how the game started it, and ends with a status of its own.
echo "menu: $0, $# arguments, in $(pwd)" >"${GP2X_MENU_LOG:?}"
exit 7
