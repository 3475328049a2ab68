// The whole app behind the process entry: start-up from the launch arguments, the three self-check
// lines, then the one window with the root view (or the render-latency probe) until it closes; on an
// app folder another process has open, the notice that says so.
#pragma once

// Takes main()'s arguments and gives its exit status; once per process, before anything else.
int appMain(int argc, char** argv);
