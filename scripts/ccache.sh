# shellcheck shell=bash
# Sourced by ./run.sh and ./test.sh: when ccache is there, compiled objects are kept between builds
# of any clone on this machine (paths taken relative to the clone). Sets `launcher`, the cmake options
# that put ccache in front of the compilers (empty without ccache).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  # The build keeps debug information, which would otherwise tie each object to its clone's folder
  # and make every other clone miss the cache.
  export CCACHE_NOHASHDIR=1
  # shellcheck disable=SC2034 # read by the sourcing script
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
