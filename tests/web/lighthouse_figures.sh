#!/bin/bash
# Lighthouse's mobile audit of the browser edition's page, served by a plain static server: its four scores and the page's weight as figures.
#
# Usage: tests/web/lighthouse_figures.sh SITE_DIR TOOL_DIR OUT_DIR FIGURES
#   SITE_DIR  the site tools/web-build.sh made (build-web/site)
#   TOOL_DIR  where npm installs Lighthouse 12.2.3, pinned (build-web/lighthouse)
#   OUT_DIR   each run's report (lighthouse-N.json), the median run's as lighthouse.json, and the server's log
#   FIGURES   the figures file the scores are recorded in (record_figure)
# Figures, not checks: it fails only when Lighthouse cannot run. Lighthouse
# 12.2.3 is the newest that runs on Debian 12's node 20 (13 wants node 22).
# Its performance score moves by some points from run to run on a busy
# machine, so it runs three times (NOUGHTS_LIGHTHOUSE_RUNS) and the run of
# the median performance score gives the figures, as Lighthouse's own advice
# has it; the three scores are recorded too.
set -u
SITE=$(cd "$1" && pwd) TOOL=$2 OUT=$3 FIGURES=$4
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
. "$HERE/../outside/lib.sh"
. "$ROOT/tools/lib.sh"
trap stop_started EXIT
require_tools npm node python3
CHROME=/usr/lib/chromium/chromium
[ -x "$CHROME" ] || { echo "FAIL: no $CHROME (Debian's chromium)" >&2; exit 1; }
mkdir -p "$TOOL" "$OUT"
LIGHTHOUSE=$TOOL/node_modules/.bin/lighthouse
if [ "$("$LIGHTHOUSE" --version 2>/dev/null)" != 12.2.3 ]; then
  echo "== installing Lighthouse 12.2.3 from npm into $TOOL"
  (cd "$TOOL" && npm i -E --no-audit --no-fund lighthouse@12.2.3) >"$OUT/npm.log" 2>&1 ||
    { tail -n 20 "$OUT/npm.log" >&2; echo "FAIL: npm could not install lighthouse@12.2.3 (is the npm registry reachable?)" >&2; exit 1; }
fi

ROOTDIR=$OUT/www
rm -rf "$ROOTDIR"
mkdir -p "$ROOTDIR"
cp -R "$SITE" "$ROOTDIR/noughts"
python3 -u -m http.server --bind 127.0.0.1 0 --directory "$ROOTDIR" >"$OUT/http.log" 2>&1 &
PIDS_TO_STOP="$PIDS_TO_STOP $!"
wait_until 20 grep -q 'port [0-9]' "$OUT/http.log" || { echo "FAIL: the web server did not start" >&2; exit 1; }
URL="http://127.0.0.1:$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$OUT/http.log" | head -n 1)/noughts/"

RUNS=${NOUGHTS_LIGHTHOUSE_RUNS:-3}
for run in $(seq "$RUNS"); do
  echo "== Lighthouse (mobile) on $URL, run $run of $RUNS"
  CHROME_PATH=$CHROME "$LIGHTHOUSE" "$URL" --quiet --output=json --output-path="$OUT/lighthouse-$run.json" \
    --chrome-flags="--headless --no-sandbox --disable-gpu" >"$OUT/lighthouse-$run.log" 2>&1 ||
    { tail -n 20 "$OUT/lighthouse-$run.log" >&2; echo "FAIL: Lighthouse did not run (see $OUT/lighthouse-$run.log)" >&2; exit 1; }
done
python3 - "$OUT" "$RUNS" >"$OUT/scores.txt" <<'SCORES' || { echo "FAIL: no scores in $OUT/lighthouse-*.json" >&2; exit 1; }
import json, shutil, sys
out, runs = sys.argv[1], int(sys.argv[2])
reports = [json.load(open("%s/lighthouse-%d.json" % (out, run))) for run in range(1, runs + 1)]
performance = [r["categories"]["performance"]["score"] or 0 for r in reports]
# The run of the median performance score; the lower one of an even count.
median = sorted(range(runs), key=lambda i: performance[i])[(runs - 1) // 2]
shutil.copy("%s/lighthouse-%d.json" % (out, median + 1), "%s/lighthouse.json" % out)
report = reports[median]
for name in ("performance", "accessibility", "best-practices", "seo"):
    score = report["categories"][name]["score"]
    print("%s %s" % (name, "none" if score is None else round(score * 100)))
print("performance-runs %s" % ", ".join(str(round(p * 100)) for p in performance))
print("weight %d" % report["audits"]["total-byte-weight"]["numericValue"])
tasks = report["audits"].get("long-tasks", {}).get("details", {}).get("items", [])
print("long-tasks %d" % len(tasks))
print("longest-task %d" % max([t.get("duration", 0) for t in tasks] or [0]))
SCORES
score() { sed -n "s/^$1 //p" "$OUT/scores.txt"; }
for name in performance accessibility best-practices seo; do
  record_figure "$FIGURES" "Lighthouse $name" "$(score "$name") of 100 (Lighthouse 12.2.3, mobile, headless chromium, served from 127.0.0.1; the run of the median performance)"
done
record_figure "$FIGURES" "Lighthouse performance of each run" "$(score performance-runs) (of $RUNS runs)"
record_figure "$FIGURES" "Lighthouse page weight" "$(score weight) bytes transferred (total-byte-weight)"
record_figure "$FIGURES" "Lighthouse long tasks" "$(score long-tasks) on the main thread, the longest $(score longest-task) ms"
sed 's/^/  /' "$OUT/scores.txt"
