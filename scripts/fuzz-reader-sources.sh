#!/usr/bin/env bash
# Writes fuzz/ReaderSources.cmake: the framework sources the fuzzers (the document and pasteboard
# readers) need, which the fuzz build compiles instead of the whole framework. It links each fuzzer
# against the framework
# objects of an ordinary build (build/, or $TANDREL_BUILD_DIR) gathered into a static archive, and
# lists the objects the linker takes. Run it when the fuzz build stops linking because a reader
# came to need another source (after `scripts/build.sh TandKit`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TANDREL_BUILD_DIR:-"$root/build"}
objects="$build/framework/CMakeFiles/TandKit.dir"
if [[ ! -d "$objects" || ! -f "$build/build.ninja" ]]; then
    echo "fuzz-reader-sources.sh: build the framework with Ninja first (scripts/build.sh TandKit)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The framework's compile command and the libraries it links, as the ordinary build has them.
compile=$(ninja -C "$build" -t commands framework/CMakeFiles/TandKit.dir/Platform/SimpleLogger.cpp.o | tail -n 1)
compile=${compile% -c *}
compile=${compile%% -o *}
link=$(ninja -C "$build" -t commands "$(readlink -f "$build/framework/libTandKit.so" | sed "s|^$build/||")" | tail -n 1)
libraries=()
for word in $link; do
    [[ "$word" == *.so || "$word" == *.so.* || "$word" == -l* ]] && [[ "$word" != *libTandKit* ]] && libraries+=("$word")
done

find "$objects" -name '*.o' -print0 | xargs -0 ar rcs "$work/libframework.a"
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerInitialize(int*, char***);' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t);' \
    'int main(int argc, char** argv) { LLVMFuzzerInitialize(&argc, &argv); return LLVMFuzzerTestOneInput(nullptr, 0); }' \
    >"$work/main.cpp"
(cd "$build" && eval "${compile#*ccache } -c '$work/main.cpp' -o '$work/main.o'")
for fuzzer in "$root"/fuzz/*Fuzzer.cpp; do
    name=$(basename "$fuzzer" .cpp)
    (cd "$build" && eval "${compile#*ccache } -c '$fuzzer' -o '$work/$name.o'")
    c++ -o "$work/$name" "$work/main.o" "$work/$name.o" "$work/libframework.a" -Wl,-Map="$work/$name.map" "${libraries[@]}"
done

# Archive members the linker took, as sources below framework/ (generated sources build themselves).
{
    echo "# The framework sources the fuzzers link (scripts/fuzz-reader-sources.sh writes this file; do"
    echo "# not edit it by hand)."
    echo "set(TANDREL_READER_SOURCES"
    cat "$work"/*.map | grep -o '^[^ ]*libframework\.a([^)]*)' | sed 's/.*(\(.*\)\.o)$/\1/' | sort -u | while read -r name; do
        source=$(cd "$root/framework" && find . -name "$name" -not -path '*/build*' | sed 's|^\./||')
        [[ -n "$source" ]] && echo "    $source"
    done
    echo ")"
} >"$root/fuzz/ReaderSources.cmake"
echo "fuzz-reader-sources.sh: $(grep -c '^    ' "$root/fuzz/ReaderSources.cmake") sources in fuzz/ReaderSources.cmake"
