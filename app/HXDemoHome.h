// The demo's simulated home in the program: the starting values of demo.xml
// and the scenario beside it (demo-scenario.txt) drive the bindings, as a
// server would, from a timer of the display loop while the demo runs.
#pragma once

#include <string>

namespace hxdemo {

// The connect worker of the demo, before it builds the tree: the bindings it
// makes take their values from the demo, and ask the session link for none
// (no session runs).
void Prepare();
// The connect worker of the demo, once the tree is built: gives every binding
// its starting value, reads the scenario (a missing or malformed one is
// logged and the values stay still) and starts the timer. User changes go to
// the simulation from here on.
void Start(const std::string& dataDir, const std::string& interfaceXml);
// Any thread: the timer stops and user changes go to the session link again.
void Stop();
// Whether the simulation's timer runs (tests).
bool Running();

}  // namespace hxdemo
