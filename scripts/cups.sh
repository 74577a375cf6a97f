# Sourced by .ci/run: a CUPS scheduler with a CUPS-PDF queue for the print tests.
# cups_start starts cupsd when none runs and creates the queue with a configuration of its own
# (/etc/cups/cups-pdf-velonis.conf, which the CUPS-PDF backend reads for a cups-pdf:/velonis
# device): the system's cups-pdf.conf, and so a user's own PDF printer, is never changed. It
# returns once the queue is listed and accepting jobs. cups_stop gives back what cups_start made
# (the queue, its configuration, the scheduler) when cups_start started the scheduler itself,
# ending only that scheduler, by its process id. Neither fails the run: without CUPS, or when the
# queue never shows, the tests that need it are skipped with a message.
VELONIS_CUPS_QUEUE=${VELONIS_CUPS_QUEUE:-VelonisPDF}
VELONIS_CUPS_OUT=${VELONIS_CUPS_OUT:-/var/spool/cups-pdf/velonis}
VELONIS_CUPS_INSTANCE=${VELONIS_CUPS_INSTANCE:-velonis}
_velonis_cups_pid=
_velonis_cups_made_queue=0
_velonis_cups_made_conf=

# lpstat -r answers 0 either way: read its words.
_velonis_cups_running() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
_velonis_cups_ready() {
  lpstat -a "$VELONIS_CUPS_QUEUE" 2>/dev/null | grep -q 'accepting requests' \
    && lpstat -p "$VELONIS_CUPS_QUEUE" 2>/dev/null | grep -q 'enabled'
}
_velonis_cups_skip() { echo "cups.sh: $1; the tests that print through CUPS are skipped." >&2; }

# Waits up to $2 tenths of a second for the condition $1.
_velonis_cups_wait() {
  local i
  for ((i = 0; i < $2; i++)); do
    "$1" && return 0
    sleep 0.1
  done
  "$1"
}

cups_start() {
  if ! command -v cupsd >/dev/null 2>&1 && [ ! -x /usr/sbin/cupsd ]; then
    _velonis_cups_skip "no CUPS scheduler installed"
    return 0
  fi
  if ! _velonis_cups_running; then
    # In the foreground of a background job, so that its process id is the scheduler's own.
    /usr/sbin/cupsd -f >/dev/null 2>&1 &
    _velonis_cups_pid=$!
    if ! _velonis_cups_wait _velonis_cups_running 150; then
      _velonis_cups_skip "the CUPS scheduler did not start"
      cups_stop
      return 0
    fi
  fi
  local conf="/etc/cups/cups-pdf-$VELONIS_CUPS_INSTANCE.conf"
  if [ ! -f "$conf" ]; then
    # The package's settings, with the output folder the tests read.
    if [ -f /etc/cups/cups-pdf.conf ]; then
      sed -E "s|^#?Out .*|Out $VELONIS_CUPS_OUT|" /etc/cups/cups-pdf.conf >"$conf" 2>/dev/null
    else
      echo "Out $VELONIS_CUPS_OUT" >"$conf" 2>/dev/null
    fi && _velonis_cups_made_conf=$conf
  fi
  local uri="cups-pdf:/$VELONIS_CUPS_INSTANCE"
  if ! lpstat -p "$VELONIS_CUPS_QUEUE" >/dev/null 2>&1; then
    if ! lpadmin -p "$VELONIS_CUPS_QUEUE" -E -v "$uri" \
        -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1; then
      _velonis_cups_skip "the queue $VELONIS_CUPS_QUEUE could not be created"
      return 0
    fi
    _velonis_cups_made_queue=1
  elif ! lpstat -v "$VELONIS_CUPS_QUEUE" 2>/dev/null | grep -q "$uri\$"; then
    lpadmin -p "$VELONIS_CUPS_QUEUE" -E -v "$uri" >/dev/null 2>&1 || true
  fi
  # A queue just made may take a moment to be listed and enabled on a busy machine.
  if ! _velonis_cups_wait _velonis_cups_ready 300; then
    _velonis_cups_skip "the queue $VELONIS_CUPS_QUEUE was not listed as accepting jobs within 30 s"
    return 0
  fi
  mkdir -p "$VELONIS_CUPS_OUT" 2>/dev/null || true
  export VELONIS_CUPS_QUEUE VELONIS_CUPS_OUT
}

cups_stop() {
  [ -n "$_velonis_cups_pid" ] || return 0
  [ "$_velonis_cups_made_queue" = 1 ] && { lpadmin -x "$VELONIS_CUPS_QUEUE" >/dev/null 2>&1 || true; }
  [ -z "$_velonis_cups_made_conf" ] || rm -f "$_velonis_cups_made_conf"
  kill "$_velonis_cups_pid" 2>/dev/null || true
  wait "$_velonis_cups_pid" 2>/dev/null || true
  _velonis_cups_pid=
  _velonis_cups_made_queue=0
  _velonis_cups_made_conf=
  return 0
}
