# Sourced by the scripts that run Pricorne against the stand-in store.
# start_devstore BUILD_DIR [devstore options...] starts pricorne-devstore on
# free loopback ports, waits for its ready line and exports the PRICORNE_*
# variables that point the program at it; the store is stopped when the
# calling script exits.

start_devstore() {
  local build_dir=$1
  shift
  DEVSTORE_WORK=$(mktemp -d "${TMPDIR:-/tmp}/pricorne-run.XXXXXX")
  mkfifo "$DEVSTORE_WORK/ready"
  "$build_dir/tools/devstore/pricorne-devstore" --https-port 0 --http-port 0 \
    --cert-dir "$DEVSTORE_WORK/certs" "$@" >"$DEVSTORE_WORK/ready" &
  DEVSTORE_PID=$!
  trap 'kill "$DEVSTORE_PID" 2>/dev/null; wait "$DEVSTORE_PID" 2>/dev/null; rm -rf "$DEVSTORE_WORK"' EXIT
  local line=""
  read -r line <"$DEVSTORE_WORK/ready" || true
  case $line in
    "pricorne-devstore ready "*) ;;
    *) echo "pricorne-devstore did not start" >&2; return 1 ;;
  esac
  local https http ca field
  for field in $line; do
    case $field in
      https=*) https=${field#https=} ;;
      http=*) http=${field#http=} ;;
      ca=*) ca=${field#ca=} ;;
    esac
  done
  export PRICORNE_STORE_API_HOST=$https PRICORNE_STORE_WEB_HOST=$https PRICORNE_MAKER_HOST=$https
  export PRICORNE_RATES_HOST=$http PRICORNE_CA_FILE=$ca
  export PRICORNE_DATA_DIR=${PRICORNE_DATA_DIR:-$DEVSTORE_WORK/data}
  mkdir -p "$PRICORNE_DATA_DIR"
  echo "stand-in store at https://$https (rates at http://$http)" >&2
}

# Runs a Qt program on the screen there is, or under Xvfb when there is none.
run_on_display() {
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1400x900x24" "$@"
  fi
}
