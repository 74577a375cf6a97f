# Sourced by .ci/run: a CUPS scheduler with a CUPS-PDF queue for the print tests.
# cups_start starts cupsd when none runs (remembering that it did) and creates the queue;
# cups_stop stops only a scheduler cups_start started. Neither fails the run: without CUPS the
# tests that need the queue are skipped.
VELONIS_CUPS_QUEUE=VelonisPDF
VELONIS_CUPS_OUT=/var/spool/cups-pdf/velonis
_velonis_cups_started=0

# lpstat -r answers 0 either way: read its words.
_velonis_cups_running() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }

cups_start() {
  command -v cupsd >/dev/null 2>&1 || return 0
  if ! _velonis_cups_running; then
    /usr/sbin/cupsd >/dev/null 2>&1 || return 0
    _velonis_cups_started=1
    for _ in $(seq 1 50); do
      _velonis_cups_running && break
      sleep 0.2
    done
  fi
  _velonis_cups_running || return 0
  if ! lpstat -p "$VELONIS_CUPS_QUEUE" >/dev/null 2>&1; then
    lpadmin -p "$VELONIS_CUPS_QUEUE" -E -v cups-pdf:/ \
      -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 || return 0
  fi
  mkdir -p "$VELONIS_CUPS_OUT" 2>/dev/null || true
  export VELONIS_CUPS_QUEUE VELONIS_CUPS_OUT
}

cups_stop() {
  if [ "$_velonis_cups_started" = 1 ]; then
    pkill -x cupsd 2>/dev/null || true
  fi
}
