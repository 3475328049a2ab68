# Sourced by the Xvfb benchmarks, with $display set: starts a server on that display that keeps its
# screen in the file $framebuffer, waits until both are there, and stops it when the script exits.
fbdir=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x800x24 -fbdir "$fbdir" -nolisten tcp &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$fbdir"' EXIT
for _ in $(seq 50); do
    [ -e "$fbdir/Xvfb_screen0" ] && [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
framebuffer=$fbdir/Xvfb_screen0
