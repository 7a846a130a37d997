// A server link that records what bindings send, installed for one test.
#pragma once

#include "model/HXData.h"
#include "model/vglobe.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Keeps a copy of each request and change sent through the link, in arrival order, so a test can
// check them afterwards. One mutex guards the list, and the readers return filtered copies. The
// fixture installs the link before each test body and removes it after.
class RecordingLink : public HXDataLink {
 public:
  struct Sent {
    int sid;
    std::vector<unsigned char> bytes;  // empty for a value request
    bool request;
  };
  void RequestValue(int sid) override {
    std::lock_guard<std::mutex> l(m);
    sent.push_back({sid, {}, true});
  }
  void SendChange(int sid, const void* data, long size) override {
    std::lock_guard<std::mutex> l(m);
    auto* p = static_cast<const unsigned char*>(data);
    // Copies the bytes, so the record does not depend on the caller's buffer after return.
    sent.push_back({sid, std::vector<unsigned char>(p, p + size), false});
  }
  std::vector<Sent> Changes() {
    std::lock_guard<std::mutex> l(m);
    std::vector<Sent> out;
    for (auto& s : sent)
      if (!s.request) out.push_back(s);
    return out;
  }
  std::vector<int> Requests() {
    std::lock_guard<std::mutex> l(m);
    std::vector<int> out;
    for (auto& s : sent)
      if (s.request) out.push_back(s.sid);
    return out;
  }

 private:
  std::mutex m;
  std::vector<Sent> sent;
};

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vglobe::gdemo = false;
    HXData::SetLink(&link);
  }
  void TearDown() override {
    // Must come before the fixture's destructor destroys link, or HXData could keep a dangling
    // pointer.
    HXData::SetLink(nullptr);
    vglobe::gdemo = false;
  }
  RecordingLink link;
};
