# Sourced by the build scripts. ccache keeps compiled objects in
# ~/.cache/ccache, so the next build on this machine compiles only what
# changed, from this folder or any other clone: paths are hashed relative to
# the clone, and not by the folder compiled in.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
    # The test programs share precompiled Qt headers; ccache caches what is
    # compiled with them only when told that their time stamps and the
    # macros they define may be trusted.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi
