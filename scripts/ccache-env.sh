# Sourced by the build scripts. ccache keeps compiled objects in
# ~/.cache/ccache, so the next build on this machine compiles only what
# changed, from this folder or any other clone: paths are hashed relative to
# the clone, and not by the folder compiled in.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
