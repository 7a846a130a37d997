// Where start-up time goes, for the start-up benchmark (bench/desktop): with
// OXA_STARTUP_TRACE=1 in the environment each step writes one line to standard
// error, "oxa-remote: trace STEP NANOSECONDS", the clock being CLOCK_MONOTONIC
// (the benchmark reads the same clock before it starts the program). Without
// the variable nothing is written; each step is written once.
#pragma once

void hx_trace_startup(const char* step);
