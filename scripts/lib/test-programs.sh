# Shell functions for the test scripts that run the program against a test server.
# Source it: . "$(dirname "$0")/lib/test-programs.sh"

# Exits 77 (skipped, for ctest's SKIP_RETURN_CODE) when one of TOOLS is not installed.
#   skip_without TOOL...
skip_without() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$(basename "$0"): SKIPPED: $tool is not installed (see scripts/debian-packages-test.txt)"
      exit 77
    fi
  done
}

# Starts a test server in the background, its output in OUTPUT, and waits up to ten seconds
# for it to print an address: the first text that matches PATTERN (grep's basic regular
# expression) goes to server_address, the server's pid to server_pid. Fails when no address
# comes, or the server ends first.
#   start_server OUTPUT PATTERN COMMAND...
start_server() {
  local output=$1 pattern=$2
  shift 2
  "$@" >"$output" &
  server_pid=$!
  server_address=""
  for _ in $(seq 100); do
    server_address=$(grep -o -m 1 "$pattern" "$output" | head -n 1 || true)
    [ -n "$server_address" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Copies programs into FOLDER, each with what it needs beside it: the Linux program its window
# module (songsaver-window.so, from beside it); the Windows programs need nothing.
#   copy_programs FOLDER PROGRAM...
copy_programs() {
  local folder=$1 program
  shift
  mkdir -p "$folder"
  for program in "$@"; do
    cp "$program" "$folder/"
    case "$program" in
      *.exe | *.com) ;;
      *) cp "$(dirname "$program")/songsaver-window.so" "$folder/" ;;
    esac
  done
}
