// HomeSim — a small simulated home that keeps the demo (and oxa-sim with
// --simulate) alive: outside temperature that drifts, rooms that move towards
// their set points, shutters that take their time, doors that open now and
// then, appliances that cycle, and a power reading that follows all of it.
//
// Pure logic: no threads, no timers, no I/O. The owner reads the files, calls
// Advance() with its own monotonic milliseconds and hands the changes it
// returns to whoever shows them (the bindings in the program, the clients in
// oxa-sim). A driven clock in tests gives exactly the same results.
//
// Index:
//   StartValues()  the starting values written in the interface description
//   Home::Load()   the scenario: which parameters move and what drives them
//   Home::Advance  the changes due at a time, each parameter at most once a second
//   Home::Apply    a change someone made, and what follows from it at once
// The scenario's format is described in resources/demo/README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace homesim {

using Bytes = std::vector<unsigned char>;

// How a parameter's bytes are read: by the kind of the element showing it.
enum class Kind { kByte, kFloat, kText, kRgba, kWeek, kOther };

struct Change {
  int sid = 0;
  Bytes value;
};

struct StartValue {
  int sid = 0;
  Kind kind = Kind::kOther;
  Bytes value;
};

// The "value" attributes of an interface description (see the README), each
// encoded as the element of its tag reads it. False with `error` ("line N:
// why") at the first value that cannot be read; `out` then holds those read
// before it.
bool StartValues(const std::string& xml, std::vector<StartValue>* out, std::string* error);

// Encoders shared with the tests and tools.
Bytes FloatBytes(float v);
float BytesFloat(const Bytes& b);  // 0 when shorter than 4 bytes

class Home {
 public:
  Home();
  ~Home();
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;

  // The parameters and their values before anything moves. Call before Load:
  // the scenario reads the kinds (a scene's "103=0.5" is a float because 103
  // is a slider).
  void SetStartValues(const std::vector<StartValue>& values);

  // Takes a scenario. On the first malformed line returns false, keeps no
  // driver at all (the values stay as they are) and sets `error` to
  // "line N: why".
  bool Load(const std::string& text, std::string* error);
  bool HasDrivers() const;

  // Every parameter with a value, and its value now.
  std::vector<Change> Values() const;
  bool Value(int sid, Bytes* out) const;

  // The changes the home makes by itself, due at `nowMs` (monotonic). The
  // first call starts the simulated time. A parameter changes at most once a
  // second however often this is called; a change held back shows on a later
  // call.
  std::vector<Change> Advance(uint64_t nowMs);

  // A change made by a user or a client. The home takes the value and returns
  // what follows from it at once: the parameters a scene names, a shutter
  // starting to travel, a mirrored set point. The change itself is not in the
  // list. What follows over time (power, room temperatures) comes from
  // Advance.
  std::vector<Change> Apply(int sid, const unsigned char* data, size_t size, uint64_t nowMs);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace homesim
