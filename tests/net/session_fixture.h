/*
 * Notifications reach the client's overrides, which format them through a recording sink under a
 * mutex and then wake any waiting test. The handshake helpers play the other end of a connection:
 * they send the request, read one frame, answer it and hand back the deciphered frame for
 * checking. The test fixture shortens the process-wide time limits and silences the link's log
 * before each test, and puts both back afterwards.
 */
#pragma once
// A session client that records its notifications, and peer scripts for the
// two handshakes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "fake_peer.h"
#include "net/obrBrekClient.h"
#include "net/obrError.h"
#include "net/obrLimits.h"
#include "net_test_util.h"

// Records every notification (virtual side) and lets a test wait for one.
class RecordingClient : public obrin::obrBrekClient {
 public:
  // Closes here rather than leaving it to the base destructor: by then the mutex, the sink and
  // these overrides would be gone, while a notification during Close still needs them.
  ~RecordingClient() override { Close(); }
  // Returns a copy made under the lock, so the caller can walk it while further events arrive.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> l(m_);
    return sink_.events;
  }
  // Searches the whole list from its start, so an event recorded before the call succeeds at once.
  // Waiting for a second identical event therefore needs Count. Returns false when the time runs
  // out.
  bool WaitFor(const std::string& event, int timeoutMs = 3000) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] {
      for (auto& e : sink_.events)
        if (e == event) return true;
      return false;
    });
  }
  int Count(const std::string& event) {
    std::lock_guard<std::mutex> l(m_);
    int n = 0;
    for (auto& e : sink_.events) n += e == event;
    return n;
  }

  void OnAuthenticate(bool ok, const wchar_t* t) override {
    rec([&] { sink_.OnAuthenticate(ok, t); });
  }
  void OnInfo(const wchar_t* t, obrin::obrESeverity s) override {
    rec([&] { sink_.OnInfo(t, s); });
  }
  void OnOxaVersion(const wchar_t* t) override {
    rec([&] { sink_.OnOxaVersion(t); });
  }
  void OnServerTerminated() override {
    rec([&] { sink_.OnServerTerminated(); });
  }
  void OnReload() override {
    rec([&] { sink_.OnReload(); });
  }
  void OnUnknownCommand() override {
    rec([&] { sink_.OnUnknownCommand(); });
  }
  void OnData(obrin::EData k, const unsigned char* d, unsigned long n) override {
    rec([&] { sink_.OnData(k, d, n); });
  }
  void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    rec([&] { sink_.OnMarlotParameterChanged(sid, d, n); });
  }
  void OnMarlotParameterValue(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    rec([&] { sink_.OnMarlotParameterValue(sid, d, n); });
  }
  // The sink has no notification for this, so the line is added to its list directly.
  void OnConnectionLost() override {
    rec([&] { sink_.events.push_back("lost"); });
  }

 private:
  // Every override goes through here. The lock is released before the notify, so a woken waiter
  // does not run straight into a held mutex.
  template <typename F>
  void rec(F f) {
    {
      std::lock_guard<std::mutex> l(m_);
      f();
    }
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  RecordingSink sink_;
};

// Peer side of the send handshake: request, read the credentials, answer.
inline std::string AcceptSend(fake::Conn& c, const fake::Bytes& answer) {
  c.SendCode(obrin::cmdAuthRequest);
  fake::Bytes cred;
  // If no frame arrives, the answer is not sent and the caller gets an empty string.
  if (!c.RecvFrame(&cred)) return "";
  c.SendFrame(answer);
  return fake::Deciphered(cred);
}

// Peer side of the receive handshake.
inline std::string AcceptRecv(fake::Conn& c, const fake::Bytes& answer) {
  c.SendCode(obrin::cmdAuthRequest);
  fake::Bytes ident;
  if (!c.RecvFrame(&ident)) return "";
  c.SendFrame(answer);
  return fake::Deciphered(ident);
}

// The command code comes first, then the session id, both written by the same helpers that build
// wire data.
inline fake::Bytes Accepted(uint32_t id) {
  fake::Bytes b;
  obrin::obrPutU16(b, obrin::cmdAuthAccepted);
  obrin::obrPutU32(b, id);
  return b;
}

// A send side that accepts session 1 and then holds its connection open,
// silent, until the gate opens: for tests about what the receive side does.
inline fake::Script HeldSendSide(fake::Gate& gate) {
  // The gate is captured by reference, so it must outlive the script.
  return [&gate](fake::Conn& c) {
    AcceptSend(c, Accepted(1));
    gate.Wait();
  };
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obrin::obrError::Level = 0;
    obrin::obrTimeLimits t;
    // Both limits lie below the 3000 ms that WaitFor allows by default, which leaves time for a
    // timeout to show up as an event.
    t.frameMs = 300;
    t.handshakeMs = 2000;
    limits_ = t;
    obrin::obrTimeLimits::SetForTesting(t);
  }
  // These settings belong to the process, not to the fixture, so without the reset they would leak
  // into later tests.
  void TearDown() override {
    obrin::obrTimeLimits::ResetForTesting();
    obrin::obrError::Level = obrin::obrError::kLog;  // the default
  }
  // Changes the copy and the limits in force together, so that a test reading limits_ sees the
  // values that apply.
  void SetLimits(const obrin::obrTimeLimits& t) {
    limits_ = t;
    obrin::obrTimeLimits::SetForTesting(t);
  }
  obrin::obrTimeLimits limits_;
};
