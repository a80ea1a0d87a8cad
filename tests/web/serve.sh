# The site served from 127.0.0.1 for the page's tests: sourced by tests/web/page_test.sh, load_test.sh and engines_test.sh, after tests/outside/lib.sh, with OUT set.
# shellcheck shell=bash


# Serves $1 below the root of a fresh server, its log OUT/http-$2.log; its URL
# in URL. Returns 1, failing, when the server does not start.
# shellcheck disable=SC2034 # URL is the caller's
serve() { # site name
  local root=$OUT/www-$2
  rm -rf "$root"
  mkdir -p "$root/any/path"
  cp -R "$1" "$root/any/path/noughts"
  : >"$OUT/http-$2.log"
  python3 -u -m http.server --bind 127.0.0.1 0 --directory "$root" >"$OUT/http-$2.log" 2>&1 &
  HTTP_PID=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $HTTP_PID"
  wait_until 20 grep -q 'port [0-9]' "$OUT/http-$2.log" || { fail "the web server did not start: $(cat "$OUT/http-$2.log")"; return 1; }
  local port
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$OUT/http-$2.log" | head -n 1)
  URL="http://127.0.0.1:$port/any/path/noughts/"
}

stop_server() { # name
  kill "$HTTP_PID" 2>/dev/null
  wait "$HTTP_PID" 2>/dev/null
  rm -rf "$OUT/www-$1"
}
