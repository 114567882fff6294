#!/usr/bin/env bash
# Fuzzes every target for SECONDS each:
#   tests/fuzz/run_fuzzers.sh SECONDS [TARGET...]
# Builds the fuzz programs with clang in build-fuzz/ first. dict/<target>.dict,
# where there is one, lists words the fuzzer should try. New inputs that
# reach new code go to corpus/<target>/; an input that fails is copied to
# crashes/<target>/, where the ordinary test suite replays it from then on.
# Before committing, shrink the corpus: FUZZ_MERGE=1 merges it to the inputs
# that still add coverage.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:?usage: run_fuzzers.sh SECONDS [TARGET...]}"
shift
here=tests/fuzz
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++-14}" -DORVANE_FUZZ=ON \
    -DORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$here"/fuzz_*.cpp; do
        name="${source##*/fuzz_}"
        targets+=("${name%.cpp}")
    done
fi

export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
status=0
for target in "${targets[@]}"; do
    corpus="$here/corpus/$target"
    crashes="$here/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    scratch="$(mktemp -d)"
    # The words a reader looks for, where the target has a list of them.
    dictionary=()
    [ -f "$here/dict/$target.dict" ] && dictionary=(-dict="$here/dict/$target.dict")
    echo "== $target: ${seconds}s"
    # Real files the target starts from, copied to a scratch folder (never
    # into the project) where ../shared/interop-samples is there.
    seeds=()
    if [ -f "$here/seeds/$target.list" ]; then
        seeds=("$(mktemp -d)")
        grep -v '^#' "$here/seeds/$target.list" | while read -r name; do
            [ -f "../shared/interop-samples/$name" ] && cp "../shared/interop-samples/$name" "${seeds[0]}/"
            true
        done
    fi
    if ! "$build_dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 \
        "${dictionary[@]}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$scratch/" "$corpus" "${seeds[@]}"; then
        status=1
    fi
    for found in "$scratch"/*; do
        [ -e "$found" ] || continue
        cp "$found" "$crashes/"
        echo "   kept $crashes/${found##*/}"
    done
    rm -rf "$scratch"
    [ ${#seeds[@]} -eq 0 ] || rm -rf "${seeds[0]}"
    if [ "${FUZZ_MERGE:-0}" = 1 ]; then
        merged="$(mktemp -d)"
        "$build_dir/tests/fuzz/fuzz_$target" -merge=1 -max_len=4096 "$merged" "$corpus" 2>/dev/null
        rm -f "$corpus"/*
        cp "$merged"/* "$corpus"/
        rm -rf "$merged"
        echo "   corpus merged to $(ls "$corpus" | wc -l) files"
    fi
done
exit $status
