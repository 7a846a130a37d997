// The history graph of a row, opened from the interface (a long press on the
// row, or H on its focused row: ui/HXWGraphOpen.h): the window comes at once
// over the window the row is in, the series is read from the history file and
// reduced to the window's columns on the I/O thread, and the result is handed
// back to the display thread to draw. One graph is open at a time; choosing
// another range reads again.
#pragma once

#include <cstdint>

class HXWGraph;

// Installs the interface's hook (hx_open does; display thread, or before the
// display loop runs).
void hx_graph_install();

// The graph window open now, or null. Window lock held.
HXWGraph* hx_graph_window();

// The wall clock (ms since the epoch) the graphs end at: tests draw a graph of
// a fixed time; null puts the real clock back.
void hx_graph_set_clock(int64_t (*now)());
