// What a sound stream's own thread runs on beside the mix: the clock it stamps on and the
// scheduling it asks for.
#pragma once

// The uptime now, the clock the app stamps everything on.
double monotonicSeconds();
// Called once on a stream's own thread: a block made late leaves the output silent and cuts what
// plays, so where the system lets the process (a desktop's real-time kit does it through
// PipeWire's own module, root may do it) the thread runs before ordinary work, below the
// servers' own threads; elsewhere, or when it already runs so, it stays as it is.
void raiseStreamThread();
