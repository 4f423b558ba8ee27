#!/usr/bin/env bash
# Cross-builds the Windows program on Debian 12 (run as root):
#   (a) Debian's source archive and the cross tools,
#   (b) every library the program links, from Debian's own source packages, into a
#       Windows prefix that later runs reuse (each library once, marked by a stamp),
#   (c) the program itself into build-win/ of the source tree.
# Usage: scripts/windows/build.sh [deps|libs|app|all]   (default: all)
#        scripts/windows/build.sh wine                   (runs the program under Wine)
#        scripts/windows/build.sh installer              (piaobao-setup.exe from build-win)
#        scripts/windows/build.sh installer-check        (installs, runs, uninstalls it under Wine)
#        scripts/windows/build.sh test                   (the test suite, cross-built, under Wine)
#        scripts/windows/build.sh lib NAME...            (only those libraries)
# Environment: PIAOBAO_WIN_PREFIX (default /var/cache/piaobao-win),
#              PIAOBAO_WIN_WORK (sources and build trees, default $PREFIX-work),
#              PIAOBAO_WIN_JOBS (default 2), PIAOBAO_WIN_BUILD (default <tree>/build-win),
#              PIAOBAO_WIN_TARGETS (default piaobao; "all" builds the tests too).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
PREFIX=${PIAOBAO_WIN_PREFIX:-/var/cache/piaobao-win}
WORK=${PIAOBAO_WIN_WORK:-$PREFIX-work}
JOBS=${PIAOBAO_WIN_JOBS:-2}
APPBUILD=${PIAOBAO_WIN_BUILD:-$ROOT/build-win}
# What stage (c) builds: the program alone unless PIAOBAO_WIN_TARGETS says more ("all"
# for the tests too: each test is a whole static Qt program to link).
read -r -a APP_TARGETS <<<"${PIAOBAO_WIN_TARGETS:-piaobao}"
HOST=x86_64-w64-mingw32
TOOLCHAIN=$HERE/mingw-w64.cmake
# Raised when every library must be built again (e.g. another compiler setting).
SCRIPT_VERSION=1
export PIAOBAO_WIN_PREFIX=$PREFIX
export DEBIAN_FRONTEND=noninteractive
NICE="nice -n 10"

mkdir -p "$PREFIX"/{bin,lib/pkgconfig,include,stamps} "$WORK/src" "$WORK/build"
LOG=$WORK/build.log

say() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" | tee -a "$LOG"; }

# --- (a) tools -------------------------------------------------------------------
WIN_PACKAGES=(
  g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 mingw-w64-tools
  cmake ninja-build make pkgconf dpkg-dev autoconf automake libtool patch perl python3 tcl
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools
  wine wine64 xvfb xauth nsis poppler-utils fonts-arphic-uming fonts-arphic-ukai fonts-dejavu-core
)

deps() {
    # deb-src for Debian's own archive, next to the deb822 file the machine uses.
    if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local src=/etc/apt/sources.list.d/debian.sources out=/etc/apt/sources.list.d/debian-src.sources
        if [ -f "$src" ]; then
            sed 's/^Types:.*/Types: deb-src/' "$src" >"$out"
        else
            printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' >"$out"
        fi
        say "added $out"
    fi
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${WIN_PACKAGES[@]}" >>"$LOG"
}

# --- (b) libraries -----------------------------------------------------------------
# Unpacks a Debian source package into $WORK/src/<name> and prints its folder. The
# archive proxy may lack a package's Debian patch set: the pristine upstream tarball
# then serves, as the cross-build uses none of Debian's packaging.
unpack() {
    local pkg=$1 name=${1%%/*} d
    d=$WORK/src/$name
    if [ ! -f "$d/.unpacked" ]; then
        rm -rf "$d" && mkdir -p "$d"
        if ! (cd "$d" && apt-get source -qq "$pkg" >>"$LOG" 2>&1); then
            (cd "$d" && apt-get source -qq --download-only "$pkg" >>"$LOG" 2>&1) || true
            local t found=
            for t in "$d"/*.orig.tar.{gz,xz,bz2}; do
                [ -f "$t" ] || continue
                tar -xf "$t" -C "$d" && found=1
            done
            [ -n "$found" ] || { say "no source for $pkg"; return 1; }
        fi
        touch "$d/.unpacked"
    fi
    find "$d" -mindepth 1 -maxdepth 1 -type d | sort | head -1
}

# A library is rebuilt when its recipe (the function's text), the toolchain file or
# SCRIPT_VERSION changed since the stamp was written.
recipe_id() {
    { echo "$SCRIPT_VERSION"; declare -f "build_$1"; cat "$TOOLCHAIN"
      ! declare -f "build_$1" | grep -q flatten_pc || declare -f flatten_pc
      [ "$1" != iconv ] || cat "$HERE"/iconv/*
      [ "$1" != simpleini ] || cat "$HERE/simpleini-instances.cpp"; } | sha1sum | cut -c1-16; }

stage() {
    local lib=$1 stamp=$PREFIX/stamps/$1.done id t0
    id=$(recipe_id "$lib")
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$id" ]; then
        say "$lib: built already"
        return 0
    fi
    say "$lib: building"
    t0=$(date +%s)
    # A subshell outside any || keeps `set -e` in force inside the recipe.
    local rc=0
    set +e
    mkdir -p "$WORK/logs"
    (set -e; "build_$lib") >"$WORK/logs/$lib.log" 2>&1
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || { say "$lib: FAILED (see $WORK/logs/$lib.log)"; return 1; }
    echo "$id" >"$stamp"
    say "$lib: done in $(($(date +%s) - t0)) s"
}

# Static libraries only: every .pc file lists what its library itself needs in Libs,
# so that a plain `pkg-config --libs` links the whole chain.
# The thread library goes too: CMake would resolve -lpthread to winpthread's import
# library, clashing with the static one the compiler links for -static.
flatten_pc() {
    local pc=$1 priv
    priv=$(sed -n 's/^Libs.private://p' "$pc" | tr '\n' ' ')
    sed -i -e '/^Libs.private:/d' -e "s|^Libs:\(.*\)|Libs:\1 $priv|" -e '/^Libs:/s/ -l\?pthread\b//g' "$pc"
}

# Some Debian sources carry no generated configure script.
autoconf_ready() { [ -x "$1/configure" ] || (cd "$1" && autoreconf -fi); }

CROSS_ENV=(CC="$HOST-gcc-posix" CXX="$HOST-g++-posix" AR="$HOST-ar" RANLIB="$HOST-ranlib"
           PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="")

build_zlib() {
    local s
    s=$(unpack zlib/bookworm)
    cd "$s"
    # Debian's source leaves out the Windows makefiles: the library is its top-level C files.
    local f b=$WORK/build/zlib
    rm -rf "$b" && mkdir -p "$b"
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
             trees uncompr zutil; do
        $NICE $HOST-gcc-posix -O2 -D_LARGEFILE64_SOURCE=1 -c "$f.c" -o "$b/$f.o"
    done
    $HOST-ar rcs "$b/libz.a" "$b"/*.o
    cp "$b/libz.a" .
    install -m644 zlib.h zconf.h "$PREFIX/include/"
    install -m644 libz.a "$PREFIX/lib/"
    cat >"$PREFIX/lib/pkgconfig/zlib.pc" <<EOF
prefix=$PREFIX
Name: zlib
Description: zlib compression library
Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' zlib.h)
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
EOF
}

build_sqlite3() {
    local s b
    s=$(unpack sqlite3)
    b=$WORK/build/sqlite3
    rm -rf "$b" && mkdir -p "$b/native"
    # The amalgamation is generated by this machine's tools (tclsh, lemon).
    (cd "$b/native" && "$s/configure" --disable-tcl >/dev/null && $NICE make sqlite3.c)
    # The compile-time options of Debian's own library.
    local defs="-DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3
      -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
      -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
      -DSQLITE_ENABLE_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
      -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
      -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
      -DSQLITE_MAX_VARIABLE_NUMBER=250000"
    # shellcheck disable=SC2086
    $NICE $HOST-gcc-posix -O2 $defs -c "$b/native/sqlite3.c" -o "$b/sqlite3.o"
    rm -f "$b/libsqlite3.a" && $HOST-ar rcs "$b/libsqlite3.a" "$b/sqlite3.o"
    install -m644 "$b/native/sqlite3.h" "$s/src/sqlite3ext.h" "$PREFIX/include/"
    install -m644 "$b/libsqlite3.a" "$PREFIX/lib/"
    cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$PREFIX
Name: SQLite
Description: SQL database engine
Version: $(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$b/native/sqlite3.h")
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
}

# OpenSSL's two libraries, static, for libpq's TLS: a workstation verifies the server's
# certificate as on Debian. No command-line tool, engines or loadable modules.
build_openssl() {
    local s b
    s=$(unpack openssl)
    b=$WORK/build/openssl
    rm -rf "$b" && mkdir -p "$b"
    cd "$b"
    CC=gcc-posix AR=ar RANLIB=ranlib RC=windres "$s/Configure" mingw64 --cross-compile-prefix=$HOST- \
        --prefix="$PREFIX" --libdir=lib --openssldir="$PREFIX/ssl" \
        no-shared no-module no-engine no-tests no-legacy no-dso >/dev/null
    $NICE make -j"$JOBS" build_libs >/dev/null
    make install_dev >/dev/null
    # What a static libcrypto needs from Windows itself.
    local pc
    for pc in "$PREFIX"/lib/pkgconfig/{libcrypto,libssl,openssl}.pc; do
        [ -f "$pc" ] && flatten_pc "$pc"
    done
}

# libpq only, as a DLL beside the program, with OpenSSL inside it for encrypted
# connections.
build_libpq() {
    local s b
    s=$(unpack postgresql-15/bookworm)
    b=$WORK/build/libpq
    rm -rf "$b" && mkdir -p "$b"
    cd "$b"
    env "${CROSS_ENV[@]}" CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" LIBS="-lws2_32 -lgdi32 -lcrypt32" \
        "$s/configure" --host=$HOST --prefix="$PREFIX" \
        --without-readline --without-zlib --without-icu --with-ssl=openssl --without-ldap \
        --without-gssapi --without-lz4 --without-zstd --disable-nls >/dev/null
    $NICE make -C src/include -j"$JOBS"
    $NICE make -C src/common -j"$JOBS"
    $NICE make -C src/port -j"$JOBS"
    $NICE make -C src/interfaces/libpq -j"$JOBS"
    make -C src/include install
    make -C src/interfaces/libpq install
}

build_libsodium() {
    local s b
    s=$(unpack libsodium)
    autoconf_ready "$s"
    b=$WORK/build/libsodium
    rm -rf "$b" && mkdir -p "$b"
    cd "$b"
    env "${CROSS_ENV[@]}" "$s/configure" --host=$HOST --prefix="$PREFIX" --disable-shared --enable-static >/dev/null
    $NICE make -j"$JOBS"
    make install
    # The headers mark every function as imported from a DLL unless told otherwise.
    sed -i 's|^Cflags:\(.*\)|Cflags:\1 -DSODIUM_STATIC|' "$PREFIX/lib/pkgconfig/libsodium.pc"
    flatten_pc "$PREFIX/lib/pkgconfig/libsodium.pc"
}

build_qrencode() {
    local s b
    s=$(unpack qrencode)
    autoconf_ready "$s"
    b=$WORK/build/qrencode
    rm -rf "$b" && mkdir -p "$b"
    cd "$b"
    env "${CROSS_ENV[@]}" "$s/configure" --host=$HOST --prefix="$PREFIX" --disable-shared --enable-static \
        --without-tools >/dev/null
    $NICE make -j"$JOBS"
    make install
    flatten_pc "$PREFIX/lib/pkgconfig/libqrencode.pc"
}

build_libxlsxwriter() {
    local s b
    s=$(unpack libxlsxwriter)
    b=$WORK/build/libxlsxwriter
    rm -rf "$b"
    # Its Windows file opening (UTF-8 names through the wide-character calls) is left out
    # for MinGW, where plain fopen() reads names in the ANSI code page: Chinese file
    # names fail. Taken in, with minizip's Windows file functions it needs.
    perl -0pi -e 's/#ifdef __MINGW32__\n#undef _WIN32\n#endif\n//' "$s/src/utility.c" "$s/src/packager.c"
    perl -0pi -e 's/if\(MSVC\)(\s+list\(APPEND LXW_SOURCES third_party\/minizip\/iowin32.c\))/if(WIN32)$1/' "$s/CMakeLists.txt"
    $NICE cmake -S "$s" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DZLIB_ROOT="$PREFIX" -DUSE_STATIC_MSVC_RUNTIME=OFF
    $NICE ninja -C "$b" -j"$JOBS"
    ninja -C "$b" install
    local pc=$PREFIX/lib/pkgconfig/xlsxwriter.pc
    [ -f "$pc" ] || cat >"$pc" <<EOF
prefix=$PREFIX
Name: xlsxwriter
Description: A C library for creating Excel XLSX files
Version: 1.1.4
Requires.private: zlib
Libs: -L\${prefix}/lib -lxlsxwriter -lz
Cflags: -I\${prefix}/include
EOF
    grep -q -- '-lz' "$pc" || sed -i 's|^Libs:\(.*\)|Libs:\1 -lz|' "$pc"
}

build_iconv() {
    # Windows has no iconv; freexl's few conversions (a workbook's code page to UTF-8)
    # are served by the system's own code-page functions.
    local b=$WORK/build/iconv
    rm -rf "$b" && mkdir -p "$b"
    $NICE $HOST-gcc-posix -O2 -Wall -c "$HERE/iconv/iconv-win.c" -o "$b/iconv-win.o"
    $HOST-ar rcs "$b/libiconv.a" "$b/iconv-win.o"
    install -m644 "$HERE/iconv/iconv.h" "$HERE/iconv/localcharset.h" "$PREFIX/include/"
    install -m644 "$b/libiconv.a" "$PREFIX/lib/"
}

build_freexl() {
    local s b
    s=$(unpack freexl)
    autoconf_ready "$s"
    b=$WORK/build/freexl
    rm -rf "$b" && mkdir -p "$b"
    cd "$b"
    env "${CROSS_ENV[@]}" CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" LIBS="-liconv" \
        "$s/configure" --host=$HOST --prefix="$PREFIX" --disable-shared --enable-static >/dev/null
    $NICE make -j"$JOBS"
    make install
    sed -i 's|^Libs:\(.*\)|Libs:\1 -liconv|' "$PREFIX/lib/pkgconfig/freexl.pc"
    flatten_pc "$PREFIX/lib/pkgconfig/freexl.pc"
}

build_simpleini() {
    # Headers only. The source package may be missing from the archive proxy; Debian's
    # binary package holds the same headers.
    local s d=$WORK/src/libsimpleini-deb
    if s=$(unpack libsimpleini 2>/dev/null) && [ -f "$s/SimpleIni.h" ]; then
        install -m644 "$s/SimpleIni.h" "$PREFIX/include/"
    else
        rm -rf "$d" && mkdir -p "$d"
        (cd "$d" && apt-get download -qq libsimpleini-dev && dpkg-deb -x libsimpleini-dev_*.deb x)
        install -m644 "$d/x/usr/include/SimpleIni.h" "$PREFIX/include/"
    fi
    # Debian's header keeps the implementation apart: compiled once into a library.
    local b=$WORK/build/simpleini
    rm -rf "$b" && mkdir -p "$b"
    $NICE $HOST-g++-posix -O2 -std=gnu++17 -I"$PREFIX/include" -c "$HERE/simpleini-instances.cpp" -o "$b/simpleini.o"
    $HOST-ar rcs "$b/libsimpleini.a" "$b/simpleini.o"
    install -m644 "$b/libsimpleini.a" "$PREFIX/lib/"
    cat >"$PREFIX/lib/pkgconfig/simpleini.pc" <<EOF
prefix=$PREFIX
Name: simpleini
Description: Cross-platform C++ library providing a simple API to read and write INI-style configuration files
Version: 4.19
Libs: -L\${prefix}/lib -lsimpleini
Cflags: -I\${prefix}/include
EOF
}

QT_COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DQT_HOST_PATH=/usr
           -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
           -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF
           -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF)

build_qtbase() {
    local s b
    s=$(unpack qt6-base)
    b=$WORK/build/qtbase
    rm -rf "$b"
    # Static, for MinGW: only what the program uses. No D-Bus; no tablet events (the
    # Debian source leaves out the tablet headers); OpenGL loaded at run time, which
    # the Windows platform plug-in needs; SQLite and libpq from this prefix.
    $NICE cmake -S "$s" -B "$b" "${QT_COMMON[@]}" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF -DFEATURE_opengl_dynamic=ON -DFEATURE_vulkan=OFF \
        -DFEATURE_network=OFF -DFEATURE_concurrent=ON -DFEATURE_sql=ON \
        -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_psql=ON \
        -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF \
        -DFEATURE_sql_db2=OFF -DFEATURE_system_zlib=ON -DFEATURE_openssl=OFF \
        -DFEATURE_printsupport=ON -DFEATURE_testlib=ON -DFEATURE_xml=ON \
        -DSQLite3_ROOT="$PREFIX" -DPostgreSQL_ROOT="$PREFIX" -DZLIB_ROOT="$PREFIX"
    $NICE cmake --build "$b" --parallel "$JOBS"
    cmake --install "$b"
}

qt_module() {
    local pkg=$1 b=$WORK/build/$1 s
    s=$(unpack "$pkg")
    rm -rf "$b"
    $NICE "$PREFIX/bin/qt-cmake" -S "$s" -B "$b" "${QT_COMMON[@]}"
    $NICE cmake --build "$b" --parallel "$JOBS"
    cmake --install "$b"
}
build_qtsvg() { qt_module qt6-svg; }
build_qtcharts() { qt_module qt6-charts; }

libs() {
    stage zlib || return 1
    stage sqlite3 || return 1
    stage openssl || return 1
    stage libpq || return 1
    stage libsodium || return 1
    stage qrencode || return 1
    stage libxlsxwriter || return 1
    stage iconv || return 1
    stage freexl || return 1
    stage simpleini || return 1
    stage qtbase || return 1
    # The archive may not serve these two sources: the program then goes without SVG
    # icons and without charts (see app below), so their failure stops nothing.
    stage qtsvg || say "qtsvg: left out"
    stage qtcharts || say "qtcharts: left out"
}

# --- (c) the program ------------------------------------------------------------------
app() {
    local t0 charts=ON
    t0=$(date +%s)
    # Debian's archive may not serve the Qt Charts source: the program is then built
    # with its statistics as figures only.
    [ -d "$PREFIX/lib/cmake/Qt6Charts" ] || charts=OFF
    say "program: configuring $APPBUILD (charts $charts)"
    cmake -S "$ROOT" -B "$APPBUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release -DPIAOBAO_BENCH=OFF \
        -DPIAOBAO_CHARTS=$charts -DCMAKE_CROSSCOMPILING_EMULATOR="$HERE/wine-run.sh" >>"$LOG" 2>&1
    $NICE ninja -C "$APPBUILD" -j"$JOBS" "${APP_TARGETS[@]}" >>"$LOG" 2>&1 || { say "program: FAILED (see $LOG)"; return 1; }
    # libpq is a DLL: it goes beside the program and the tests.
    local d
    for d in $(find "$APPBUILD" -name '*.exe' -printf '%h\n' | sort -u); do
        cp -f "$PREFIX/bin/libpq.dll" "$d/"
    done
    say "program: done in $(($(date +%s) - t0)) s"
}

# --- (d) the program under Wine: its version, a new note, that note as a PDF ------------
# Wine has no Chinese fonts: the program takes Debian's AR PL fonts from PIAOBAO_FONT_DIR.
wine_check() {
    local exe=$APPBUILD/src/app/piaobao.exe run=$WORK/wine-check w
    rm -rf "$run" && mkdir -p "$run/data"
    export WINEPREFIX=${WINEPREFIX:-$WORK/wineprefix} WINEDEBUG=${WINEDEBUG:--all}
    [ -d "$WINEPREFIX/drive_c" ] || xvfb-run -a wine wineboot -i >>"$LOG" 2>&1
    printf '%s\n' '{"customer":"上海甲乙贸易有限公司","lines":[{"product":"不锈钢螺丝","quantity":"20","price":"1.50"},{"product":"铜垫片","quantity":"100","price":"0.35"}]}' >"$run/note.json"
    w="Z:${run//\//\\}"
    wine "$exe" --version
    wine "$exe" --data "$w\\data" --new-note "$w\\note.json"
    PIAOBAO_FONT_DIR='Z:\usr\share\fonts\truetype\arphic' \
        wine "$exe" --data "$w\\data" --export-pdf 0000001 --template '二等分（固定行数）' --out "$w\\note.pdf"
    pdftotext -layout "$run/note.pdf" -
}

# --- (e) the installer ------------------------------------------------------------------
# piaobao-setup.exe (NSIS) in build-win: the program, libpq.dll and the Chinese print
# faces it maps 宋体 and 楷体 onto, taken from this machine's Debian font packages (the
# Arphic Public License lets them be passed on unchanged with the licence, which goes
# beside them as each package's copyright file).
FONT_FILES=(/usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/truetype/arphic/ukai.ttc)
installer() {
    local stage=$APPBUILD/installer t0 f pkg version
    t0=$(date +%s)
    rm -rf "$stage" && mkdir -p "$stage/fonts"
    cp "$APPBUILD/src/app/piaobao.exe" "$PREFIX/bin/libpq.dll" "$stage/"
    for f in "${FONT_FILES[@]}"; do
        pkg=$(dpkg -S "$f" | cut -d: -f1)
        cp "$f" "$stage/fonts/"
        cp "/usr/share/doc/$pkg/copyright" "$stage/fonts/$(basename "$f" .ttc)-copyright.txt"
    done
    version=$(sed -n 's/^project(piaobao VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
    $NICE makensis -V2 -INPUTCHARSET UTF8 -DSTAGE="$stage" -DVERSION="$version" \
        -DOUTFILE="$APPBUILD/piaobao-setup.exe" "$ROOT/packaging/windows/piaobao.nsi" >>"$LOG"
    say "installer: $APPBUILD/piaobao-setup.exe ($(du -m "$APPBUILD/piaobao-setup.exe" | cut -f1) MB) in $(($(date +%s) - t0)) s"
}

# Silent install into a folder of its own, the installed program run from there (a
# Data folder beside it made by a note), silent uninstall: the program, its shortcuts
# and its key are gone, the Data folder stays.
installer_check() {
    local t0 dir unix key fail=0
    t0=$(date +%s)
    export WINEPREFIX=${WINEPREFIX:-$WORK/wineprefix} WINEDEBUG=${WINEDEBUG:--all}
    [ -d "$WINEPREFIX/drive_c" ] || xvfb-run -a wine wineboot -i >>"$LOG" 2>&1
    dir='C:\piaobao-check' unix=$WINEPREFIX/drive_c/piaobao-check
    rm -rf "$unix"
    check() { if eval "$2"; then say "installer-check: $1"; else say "installer-check: FAILED: $1"; fail=1; fi; }
    wine "$APPBUILD/piaobao-setup.exe" /S "/D=$dir"
    check "installed files" '[ -f "$unix/piaobao.exe" ] && [ -f "$unix/libpq.dll" ] && [ -f "$unix/uninstall.exe" ] &&
        [ -f "$unix/fonts/uming.ttc" ] && [ -f "$unix/fonts/uming-copyright.txt" ]'
    check "version from the installed folder" '[ "$(wine "$dir\\piaobao.exe" --version | tr -d "\r")" = "piaobao V20160524" ]'
    check "Start-menu entry" '[ -n "$(find "$WINEPREFIX/drive_c" -path "*Start Menu*" -name "沃岚票宝自由版.lnk" | head -1)" ]'
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\piaobao'
    check "uninstaller registered" 'wine reg query "$key" /v UninstallString 2>/dev/null | grep -q uninstall.exe'
    printf '%s\n' '{"customer":"安装检查","lines":[{"product":"螺丝","quantity":"1","price":"2.00"}]}' >"$unix/note.json"
    # Without --data: the Data folder the program picks beside itself (writable here).
    check "a note in the Data folder beside the program" \
        '(cd "$unix" && wine "$dir\\piaobao.exe" --new-note "$dir\\note.json" >/dev/null) && [ -f "$unix/Data/Data.db" ]'
    rm -f "$unix/note.json"
    wine "$unix/uninstall.exe" /S
    # The uninstaller copies itself aside and returns at once: wait for it to finish.
    local i
    for i in $(seq 60); do [ -f "$unix/uninstall.exe" ] || break; sleep 1; done
    wineserver -w || true
    check "program files removed" '[ ! -e "$unix/piaobao.exe" ] && [ ! -e "$unix/libpq.dll" ] && [ ! -e "$unix/fonts" ] &&
        [ ! -e "$unix/uninstall.exe" ]'
    check "shortcuts removed" '[ -z "$(find "$WINEPREFIX/drive_c" -name "沃岚票宝自由版.lnk" | head -1)" ]'
    check "uninstaller unregistered" '! wine reg query "$key" >/dev/null 2>&1'
    check "Data folder kept" '[ -f "$unix/Data/Data.db" ]'
    say "installer-check: $([ $fail = 0 ] && echo passed || echo FAILED) in $(($(date +%s) - t0)) s"
    return $fail
}

# --- (f) the test suite under Wine ---------------------------------------------------------
# Every test executable cross-built, then CTest runs them through wine-run.sh in a Wine
# prefix of their own. Wine hands no QT_* variable of this machine to a Windows program,
# so the off-screen platform the tests name is set in that prefix's user environment,
# with the folder it reads fonts from: the prefix's Fonts, where the print faces (and
# DejaVu, which Linux falls back on) are copied.
# The server tests are not registered in this build (their cluster is started by a Linux script).
test_suite() {
    local t0 t1 rc=0
    t0=$(date +%s)
    APP_TARGETS=(all)
    app || return 1
    t1=$(date +%s)
    export WINEPREFIX=$WORK/wineprefix-tests WINEDEBUG=${WINEDEBUG:--all}
    [ -d "$WINEPREFIX/drive_c" ] || xvfb-run -a wine wineboot -i >>"$LOG" 2>&1
    # Off screen, Qt reads the fonts of the folder QT_QPA_FONTDIR names and no other.
    wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >>"$LOG" 2>&1
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'C:\windows\Fonts' /f >>"$LOG" 2>&1
    wineserver -w
    cp -u "${FONT_FILES[@]}" /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    # Built, not run: these read their PDFs and pictures back with poppler's and zbar's
    # tools, which have no Windows build here.
    $NICE ctest --test-dir "$APPBUILD" -j"$JOBS" --output-on-failure \
        -E '^(tst_printjob|tst_sendnote|tst_printmany|tst_qrcode)$' ${PIAOBAO_CTEST_ARGS:-} || rc=$?
    say "tests: built in $((t1 - t0)) s, ran in $(($(date +%s) - t1)) s (ctest exit $rc)"
    return $rc
}

case ${1:-all} in
    deps) deps ;;
    libs) libs ;;
    lib) shift; for l in "$@"; do stage "$l"; done ;;
    app) app ;;
    wine) wine_check ;;
    installer) installer ;;
    installer-check) installer_check ;;
    test) test_suite ;;
    all) deps; libs; app; installer ;;
    *) echo "usage: $0 [deps|libs|app|all|wine|installer|installer-check|test|lib NAME...]" >&2; exit 2 ;;
esac
