# Compiler cache for the build scripts (sourced). Paths below the project
# folder are hashed relative to it, so a fresh clone in another folder of the
# same machine reuses earlier compilations.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD
  export CCACHE_NOHASHDIR=1
  # Precompiled headers and the unity sources that include our files.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  # The compiler's own dependency lists instead of a preprocessor run per miss.
  export CCACHE_DEPEND=1
fi
