#!/bin/bash
# CTest's emulator for the Windows build (CMAKE_CROSSCOMPILING_EMULATOR): runs one test
# executable under Wine in the prefix `build.sh test` prepared (the off-screen platform
# set in its environment, the print faces in its Fonts). Wine's own chatter is off.
# Without a display (a test window that is not off screen) Xvfb is started around it.
export WINEPREFIX="${WINEPREFIX:-${PIAOBAO_WIN_WORK:-/var/cache/piaobao-win-work}/wineprefix-tests}"
export WINEDEBUG="${WINEDEBUG:--all}"
run=(wine)
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    run=(xvfb-run -a wine)
fi
# A Qt Test's report written to Wine's standard output does not reach CTest's pipe:
# it is written to a file and shown from there.
case $(basename "$1") in
    tst_*.exe)
        if [[ " $* " != *" -o "* ]]; then
            report=$(mktemp /tmp/wine-run.XXXXXX)
            "${run[@]}" "$@" -o "Z:${report//\//\\},txt"
            rc=$?
            cat "$report"
            rm -f "$report"
            exit $rc
        fi ;;
esac
exec "${run[@]}" "$@"
