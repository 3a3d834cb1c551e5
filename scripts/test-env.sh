# Sourced by the scripts that build and run the tests, the benchmarks and the
# fuzzing campaigns (test.sh, tsan.sh, bench.sh, fuzz.sh): the build's job
# count, the compiler launcher for CMake (where ccache is installed the builds
# reuse its objects, so a clean clone of an unchanged tree compiles almost
# nothing), the environment the tests run in, and the virtual X display they
# run under.
jobs=$(nproc)
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
export SDL_VIDEODRIVER=x11
export ALSOFT_DRIVERS=null
export SDL_NO_SIGNAL_HANDLERS=1
export LUMORA_MESSAGEBOX=stderr
export LIBGL_ALWAYS_SOFTWARE=1
xvfb=(xvfb-run -a -s "-screen 0 1024x768x24")
# What every sanitizer program runs with (the test command adds its own
# options): the leak checker's suppressions for the system's libraries, and
# the runtime leaves __tls_get_addr alone, whose guess at a dynamic
# thread-local block's bounds crashes the leak checker's thread tracer at exit
# (docs/testing.md says why and what it costs).
export ASAN_OPTIONS=intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp":print_suppressions=0
# generator <build folder>: the CMake generator options for a folder not yet
# configured, Ninja where it is installed (it schedules the whole build as one
# graph); a folder configured before keeps its generator.
generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    echo "-G Ninja"
  fi
}
# ccache keeps the objects compiled with precompiled headers only when told
# that their defines and time stamps may be left out of its checks.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
