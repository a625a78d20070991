#!/usr/bin/env bash
# The web build's benchmarks beside the native ones, in one run on the same cores: each benchmark runs natively, then
# as WebAssembly in node (its threads are node's worker threads), and the table gives both medians and the ratio.
#   bench/web_vs_native.sh [NATIVE_BUILD] [WEB_BUILD] [FILTER]
# NATIVE_BUILD (default build) holds glimmer-bench, WEB_BUILD (default build-web) glimmer-bench.js. FILTER is
# Google Benchmark's regex, by default the heavy frame on one and four threads and the sprite OVER per instruction
# set. The cores: GLIMMER_BENCH_CPUS (a taskset list, default 0,1; "all" leaves the process unpinned). The two
# builds take turns for GLIMMER_BENCH_ROUNDS rounds (default 5), so that a machine whose speed drifts affects both
# alike, and each benchmark's median over the rounds is compared.
#   GLIMMER_BENCH_CPUS=all bench/web_vs_native.sh
set -euo pipefail
NATIVE="${1:-build}"
WEB="${2:-build-web}"
FILTER="${3:-^(HeavyFrame/Glimmer/(1|4)|SpriteOver/.*)\$}"
CPUS="${GLIMMER_BENCH_CPUS:-0,1}"
ROUNDS="${GLIMMER_BENCH_ROUNDS:-5}"
for f in "$NATIVE/glimmer-bench" "$WEB/glimmer-bench.js"; do
    [[ -e "$f" ]] || { echo "web_vs_native: $f is missing (build both first)" >&2; exit 2; }
done
PIN=()
if [[ "$CPUS" != all ]]; then PIN=(taskset -c "$CPUS"); fi
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
ARGS=(--benchmark_filter="$FILTER" --benchmark_format=json)
# Both find the app's files in their build's app directory (the node program reads the machine's files).
for ((r = 1; r <= ROUNDS; ++r)); do
    GLIMMER_APP_DIR="$(realpath "$NATIVE/appdir")" "${PIN[@]}" "$NATIVE/glimmer-bench" "${ARGS[@]}" > "$OUT/native.$r"
    GLIMMER_APP_DIR="$(realpath "$WEB/appdir")" "${PIN[@]}" node --no-experimental-fetch "$WEB/glimmer-bench.js" \
        "${ARGS[@]}" > "$OUT/web.$r" 2> "$OUT/web.err" || { cat "$OUT/web.err" >&2; exit 1; }
done
python3 - "$OUT" "$ROUNDS" "$CPUS" <<'PY'
import json, statistics, sys

def medians(kind):
    times, context = {}, {}
    for r in range(1, int(sys.argv[2]) + 1):
        text = open(f"{sys.argv[1]}/{kind}.{r}").read()
        # Only the JSON: a wasm program may print lines of its own around it.
        doc = json.loads(text[text.index("{"):text.rindex("}") + 1])
        context = doc.get("context", {})
        for b in doc["benchmarks"]:
            if not b.get("error_occurred"):
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
                times.setdefault(b["name"], []).append(b["real_time"] * scale)
    return context, {name: statistics.median(t) for name, t in times.items()}

native_ctx, native = medians("native")
_, web = medians("web")
print(f"cores: {sys.argv[3]} ({native_ctx.get('num_cpus', '?')} on the machine), medians of {sys.argv[2]} rounds")
print(f"{'benchmark':32} {'native ms':>10} {'web ms':>10} {'web/native':>11}")
for name in sorted(set(native) | set(web)):
    n, w = native.get(name), web.get(name)
    ratio = f"{w / n:10.2f}x" if n and w else "-"
    fmt = lambda v: f"{v:10.2f}" if v is not None else f"{'-':>10}"
    print(f"{name:32} {fmt(n)} {fmt(w)} {ratio:>11}")
# The vector code against the plain code within each build.
for label, runs in (("native", native), ("web", web)):
    plain = runs.get("SpriteOver/plain")
    for name in sorted(runs):
        if plain and name.startswith("SpriteOver/") and name != "SpriteOver/plain":
            print(f"{label}: {name} is {plain / runs[name]:.1f}x as fast as SpriteOver/plain")
# The fastest sprite code of each build against the other's.
fastest = lambda runs: min(((t, n) for n, t in runs.items() if n.startswith("SpriteOver/")), default=None)
if fastest(native) and fastest(web):
    (tn, nn), (tw, nw) = fastest(native), fastest(web)
    print(f"web {nw} against native {nn}: {tw / tn:.2f}x the time")
PY
