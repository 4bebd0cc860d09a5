#!/bin/sh
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a
# fixed number of runs, starting from its seed corpus in fuzz/corpus/<target>/.
# A failed property or a sanitizer report fails the script; the input that
# caused it is left in build-fuzz/artifacts/.
#
#   sh fuzz/run.sh [RUNS]     RUNS per target, 30000 unless given
#
# FUZZ_SEED picks libFuzzer's seed (1 unless given, so runs repeat exactly);
# FUZZ_MAX_TIME caps each target's seconds (6 unless given) should a slow
# machine not reach RUNS.
. "$(dirname "$0")/../scripts/setup.sh"
velno_install_packages

runs=${1:-30000}
seed=${FUZZ_SEED:-1}
max_time=${FUZZ_MAX_TIME:-6}
build_dir=build-fuzz

# -O1 with line tables: a seventh less to build than -O2 -g, as many runs a
# second here, and a report still gives the file and line of every frame.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELNO_FUZZ=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELNO_WERROR=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target velno_fuzzers

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

status=0
for corpus in fuzz/corpus/*/; do
    target=$(basename "$corpus")
    program="$build_dir/bin/$target"
    if [ ! -x "$program" ]; then
        echo "$target: not built"
        status=1
        continue
    fi
    # New inputs go to the first folder, so the checked-in seeds stay as they are.
    work="$build_dir/corpus/$target"
    mkdir -p "$work" "$build_dir/artifacts" "$build_dir/logs"
    log="$build_dir/logs/$target.log"
    dict=""
    [ -f "fuzz/$target.dict" ] && dict="-dict=fuzz/$target.dict"
    # One interpreter process per call: a hundred runs a second at best.
    target_runs=$runs
    [ "$target" = fuzz_regex_bridge ] && target_runs=$((runs / 100))
    # shellcheck disable=SC2086
    if "$program" -runs="$target_runs" -seed="$seed" -max_total_time="$max_time" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 $dict \
        -artifact_prefix="$build_dir/artifacts/$target-" "$work" "$corpus" >"$log" 2>&1; then
        executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: passed, $executed runs"
    else
        echo "$target: FAILED (log: $log)"
        tail -n 40 "$log"
        status=1
    fi
done
exit $status
