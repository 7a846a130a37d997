// The session client against scripted peers: every handshake answer, the
// session's commands, loss, heartbeat, watchdog and termination.
#include <algorithm>
#include <fstream>
#include <future>
#include <thread>

#include "session_fixture.h"
#include "support/Waits.h"

using namespace obrin;
using fake::Bytes;

TEST_F(SessionTest, SendHandshakeAnswers) {
  struct Case {
    const char* name;
    Bytes request;  // the peer's first frame
    Bytes answer;   // its answer to the credentials
    bool ok;
    const char* notice;
  } cases[] = {
      {"request is not 1", {5, 0}, {}, false, "auth 0 Authentication failed!"},
      {"user disabled", {1, 0}, {1, 0}, false, "auth 0 User is temporary disabled"},
      {"refused", {1, 0}, {3, 0}, false, "auth 0 Authentication failed!"},
      {"accepted without an id", {1, 0}, {2, 0, 7}, false, "auth 0 Authentication failed!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cred;
    {
      fake::Server peer({[&](fake::Conn& conn) {
        conn.SendFrame(c.request);
        Bytes got;
        if (!conn.RecvFrame(&got, 1000)) return;
        cred = fake::Deciphered(got);
        conn.SendFrame(c.answer);
        conn.WaitClosed();
      }});
      RecordingClient client;
      EXPECT_EQ(client.Connect("alice", "pw", "127.0.0.1", peer.port()), c.ok);
      EXPECT_EQ(client.Events(), std::vector<std::string>{c.notice});
      EXPECT_EQ(client.GetID(), obrBrekClient::kNoId);
    }  // the peer's thread is joined: its findings may be read
    if (c.request[0] == 1) {
      EXPECT_EQ(cred, std::string("alice|pw\0", 9));
    }
  }
}

TEST_F(SessionTest, ReceiveHandshakeAnswers) {
  struct Case {
    const char* name;
    Bytes answer;
    bool ok;
    const char* notice;
  } cases[] = {
      {"max connections", {15, 0}, false, "auth 0 Max connections reach"},
      {"refused", {3, 0}, false, "auth 0 Authentication failed!"},
      {"accepted", {0, 0}, true, "auth 1 Authentication success!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ident;
    {
      fake::Server peer({[&](fake::Conn& conn) {
                           AcceptSend(conn, Accepted(7));
                           conn.WaitClosed();
                         },
                         [&](fake::Conn& conn) {
                           ident = AcceptRecv(conn, c.answer);
                           conn.WaitClosed();
                         }});
      RecordingClient client;
      EXPECT_EQ(client.Connect("bob", "x", "127.0.0.1", peer.port()), c.ok);
      EXPECT_EQ(client.Events(), std::vector<std::string>{c.notice});
      EXPECT_EQ(client.GetID(), c.ok ? 7ul : obrBrekClient::kNoId);
      client.Close();
    }
    EXPECT_EQ(ident, std::string("||7|iPhone/iPod Touch OS\0", 25));
  }
}

TEST_F(SessionTest, ReceiveConnectionRefusingGivesNoNotice) {
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       conn.WaitClosed();
                     },
                     [&](fake::Conn& conn) {
                       conn.SendCode(9);
                       conn.WaitClosed();
                     }});
  RecordingClient client;
  EXPECT_FALSE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  EXPECT_TRUE(client.Events().empty());
}

TEST_F(SessionTest, AddressWithPortOverridesAndIdleCloseIsHarmless) {
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(3));
                       conn.WaitClosed();
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       conn.WaitClosed();
                     }});
  RecordingClient client;
  EXPECT_TRUE(client.Close());
  EXPECT_EQ(client.GetID(), obrBrekClient::kNoId);
  const obrString address = obrString("  127.0.0.1 :") + obrString::FromInt(peer.port());
  EXPECT_TRUE(client.Connect("u", "p", address, 1));
  EXPECT_EQ(client.GetHost(), "127.0.0.1");
  EXPECT_EQ(client.GetPort(), peer.port());
  EXPECT_TRUE(client.Close());
  EXPECT_EQ(client.GetID(), obrBrekClient::kNoId);
}

// A running session: the peer's receive connection plays a list of frames,
// then closes; the client must notify each and report the loss once.
TEST_F(SessionTest, ServerCommandsUnknownShortPayloadsAndOneLossReport) {
  Bytes dataBlock = {1, 0, 0, 0, '<', 'u', '/', '>'};
  obrString::DataCrypt(dataBlock.data(), dataBlock.size(), "");
  Bytes dataPayload = {0xE8, 0x03};
  dataPayload.insert(dataPayload.end(), dataBlock.begin(), dataBlock.end());
  std::promise<void> sendSideDone;
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       sendSideDone.get_future().wait();
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       conn.SendFrame({5, 0});                              // unknown
                       conn.SendFrame({8, 0, 1});                           // change without its sid
                       conn.SendFrame({7, 0, 1, 0, 0, 0, 'h', 0xFF, 'i'});  // invalid UTF-8 inside
                       conn.SendFrame({8, 0, 9, 0, 0, 0, 0xAB});
                       conn.SendFrame({0x0D, 0, 'v', '2'});
                       conn.SendFrame({0x0B, 0});
                       conn.SendFrame(dataPayload);
                       conn.SendFrame({4});  // one byte: traffic only
                       conn.Close();
                     }});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  ASSERT_TRUE(client.WaitFor("lost"));
  sendSideDone.set_value();
  client.Close();
  // The session's threads run before Connect reports the login, so that
  // notice may come anywhere in the sequence.
  auto events = client.Events();
  const auto auth = std::find(events.begin(), events.end(), "auth 1 Authentication success!");
  ASSERT_NE(auth, events.end());
  events.erase(auth);
  EXPECT_EQ(events, (std::vector<std::string>{"unknown", "unknown", "info 1 h\xEF\xBF\xBDi", "changed 9 AB",
                                              "version v2", "reload", "data 1 <u/>", "lost"}));
}

TEST_F(SessionTest, StallInsideAFrameIsALoss) {
  fake::Gate release;
  fake::Server peer({HeldSendSide(release),
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       conn.SendRaw({0x06, 8, 0});  // a frame that never ends
                       release.Wait();
                     }},
                    {&release});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  EXPECT_TRUE(client.WaitFor("lost"));
  client.Close();
  release.Open();
  EXPECT_EQ(client.Count("lost"), 1);
  EXPECT_EQ(client.Count("unknown"), 0);
}

TEST_F(SessionTest, HeartbeatAfterIdlePeriodAndWatchdogAfterSilence) {
  obrTimeLimits t = limits_;
  t.heartbeatMs = 100;
  t.watchdogMs = 600;
  SetLimits(t);
  std::atomic<int> heartbeats{0};
  fake::Gate release;
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       Bytes f;
                       while (conn.RecvFrame(&f, 2000))
                         if (f == Bytes{4, 0}) ++heartbeats;
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       release.Wait();  // silent: the watchdog must fire
                     }},
                    {&release});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  EXPECT_TRUE(client.WaitFor("lost", 5000));
  client.Close();
  release.Open();
  EXPECT_GE(heartbeats.load(), 2);  // about 600 / 100 idle periods passed
  EXPECT_EQ(client.Count("lost"), 1);
}

TEST_F(SessionTest, ServerHeartbeatsKeepTheSessionAlive) {
  obrTimeLimits t = limits_;
  t.watchdogMs = 300;
  SetLimits(t);
  std::atomic<bool> stop{false};
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       conn.WaitClosed(3000);
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       // A heartbeat every 80 ms for 800 ms, well past the
                       // 300 ms watchdog; between them the peer watches
                       // for the client giving up on the connection.
                       for (int i = 0; i < 10 && !stop; ++i) {
                         conn.SendCode(cmdHeartBeat);
                         if (conn.WaitClosed(80)) break;
                       }
                       conn.SendCode(cmdReload);
                       conn.WaitClosed(3000);
                     }});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  EXPECT_TRUE(client.WaitFor("reload", 3000));
  EXPECT_EQ(client.Count("lost"), 0);
  stop = true;
  client.Close();
}

TEST_F(SessionTest, ServerTerminatedEndsTheSessionWithoutALossReport) {
  fake::Gate release;
  fake::Server peer({HeldSendSide(release),
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       conn.SendCode(cmdServerTerminated);
                       conn.SendCode(cmdReload);  // after 6 nothing more is read
                       release.Wait();
                     }},
                    {&release});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  ASSERT_TRUE(client.WaitFor("terminated"));
  // The send side ends too: a queued command is refused once the session is over.
  EXPECT_TRUE(testwait::Eventually([&] { return !client.Send_GetOxaVersion(); }));
  release.Open();
  client.Close();
  EXPECT_EQ(client.Count("lost"), 0);
  EXPECT_EQ(client.Count("reload"), 0);
}

TEST_F(SessionTest, QueueHoldsOnlyTheRunningSessionsFrames) {
  std::vector<Bytes> written;
  std::mutex m;
  fake::Gate release;
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       Bytes f;
                       while (conn.RecvFrame(&f, 1500)) {
                         std::lock_guard<std::mutex> l(m);
                         written.push_back(f);
                       }
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       release.Wait();
                     }},
                    {&release});
  RecordingClient client;
  const unsigned char on = 1;
  // Demo mode: no session runs, so nothing may be kept for a later login.
  EXPECT_FALSE(client.Send_MarlotParameterChange(99, &on, 1));
  EXPECT_FALSE(client.Send_GetMarlotParameterValue(98));
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  EXPECT_TRUE(client.Send_MarlotParameterChange(5, &on, 1));
  EXPECT_TRUE(client.Send_GetMarlotParameterValue(5));
  EXPECT_TRUE(client.Send_GetData(eDataInterface));
  EXPECT_TRUE(client.Send_ApplicationCommand("a|b", true));
  EXPECT_TRUE(testwait::Eventually([&] {
    std::lock_guard<std::mutex> l(m);
    return written.size() >= 4;
  }));
  client.Close();
  release.Open();
  std::lock_guard<std::mutex> l(m);
  std::vector<Bytes> queued;
  for (auto& f : written)
    if (f[0] != 0xFE) queued.push_back(f);
  EXPECT_EQ(queued, (std::vector<Bytes>{{8, 0, 5, 0, 0, 0, 1}, {9, 0, 5, 0, 0, 0}, {0xE8, 3, 1, 0, 0, 0}}));
  EXPECT_EQ(std::count(written.begin(), written.end(), Bytes{0xFE, 0xFF, 'a', '|', 'b', 0}), 1);
}

TEST_F(SessionTest, HandlersMayTakeTheirOwnLocksWhileOtherThreadsSend) {
  // A handler that waits for another thread to enqueue: with the client lock
  // held during notifications this never finishes.
  struct Client : RecordingClient {
    std::atomic<bool> enqueuedInTime{false};
    void OnInfo(const wchar_t* t, obrESeverity s) override {
      auto f = std::async(std::launch::async, [this] { return Send_GetOxaVersion(); });
      enqueuedInTime = f.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
      RecordingClient::OnInfo(t, s);
    }
  };
  fake::Gate release;
  fake::Server peer({HeldSendSide(release),
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       conn.SendFrame({7, 0, 0, 0, 0, 0, 'x'});
                       release.Wait();
                     }},
                    {&release});
  Client client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  ASSERT_TRUE(client.WaitFor("info 0 x"));
  EXPECT_TRUE(client.enqueuedInTime);
  client.Close();
  release.Open();
}

TEST_F(SessionTest, SecondConnectStopsTheRunningSessionFirst) {
  auto sendSide = [&](uint32_t id) {
    return [&, id](fake::Conn& conn) {
      AcceptSend(conn, Accepted(id));
      conn.WaitClosed(3000);
    };
  };
  auto recvSide = [&](fake::Conn& conn) {
    AcceptRecv(conn, {0, 0});
    conn.WaitClosed(3000);
  };
  fake::Server peer({sendSide(1), recvSide, sendSide(2), recvSide});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  EXPECT_EQ(client.GetID(), 2ul);
  EXPECT_EQ(client.Count("lost"), 0);
  client.Close();
}

TEST_F(SessionTest, ThrowingLogLevelEndsTheSessionNotTheProgram) {
  fake::Gate release;
  fake::Server peer({HeldSendSide(release),
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       conn.SendFrame({5, 0});  // unknown: logged, which throws at this level
                       release.Wait();
                     }},
                    {&release});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  obrError::Level = 4;
  EXPECT_TRUE(client.WaitFor("lost"));
  obrError::Level = obrError::kLog;
  client.Close();
  release.Open();
  EXPECT_EQ(client.Count("lost"), 1);
}

TEST_F(SessionTest, HeartbeatWriteFailureIsAnErrorNoticeThenOneLoss) {
  obrTimeLimits t = limits_;
  t.heartbeatMs = 30;
  SetLimits(t);
  fake::Gate release;
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       conn.Close();  // the send side goes away; the receive side stays
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       release.Wait();
                     }},
                    {&release});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  EXPECT_TRUE(client.WaitFor("lost"));
  client.Close();
  release.Open();
  auto events = client.Events();
  events.erase(std::remove(events.begin(), events.end(), "auth 1 Authentication success!"), events.end());
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "info 2 Can not send HeartBeat to server.");
  EXPECT_EQ(events.back(), "lost");
  EXPECT_EQ(client.Count("lost"), 1);
}

TEST_F(SessionTest, CloseDoesNotWaitOutAStalledFrame) {
  obrTimeLimits t = limits_;
  t.frameMs = 60000;  // far longer than the wait below
  SetLimits(t);
  fake::Gate release;
  fake::Server peer({HeldSendSide(release),
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       conn.SendCode(cmdReload);
                       conn.SendRaw({0x06, 8, 0});  // a frame that never ends
                       release.Wait();
                     }},
                    {&release});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  ASSERT_TRUE(client.WaitFor("reload"));
  auto closing = std::async(std::launch::async, [&] { return client.Close(); });
  EXPECT_EQ(closing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(closing.get());
  release.Open();
  EXPECT_EQ(client.Count("lost"), 0);  // the application closed it: no loss to report
}

namespace {

// The kernel's id of this process's thread named `name` (0 when none is).
pid_t ThreadNamed(const std::string& name) {
  for (pid_t id : testwait::ThreadIds()) {
    std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string got;
    if (std::getline(comm, got) && got == name) return id;
  }
  return 0;
}

// How often the thread has gone to sleep so far: every wake-up from a wait
// or a nap is one more.
long SleepsOf(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

}  // namespace

// An idle session costs nothing between heartbeats: the send thread sleeps
// until its next heartbeat is due (30 s) or a frame is queued, and WaitSent
// sleeps until the queue drains; neither wakes on a timer in between. While
// the peer sends a burst of notices (each 20 ms after the last), the two
// sleepers are counted: a 5 ms round or a 2 ms poll would wake them dozens
// of times.
TEST_F(SessionTest, IdleSenderAndWaitSentSleepUntilThereIsWork) {
  obrTimeLimits t = limits_;
  t.handshakeMs = 30000;  // also the send time-out: the writer waits for the reader as long as it takes
  SetLimits(t);
  const int kNotices = 12;
  fake::Gate burst1, burst2, read, release;
  std::atomic<int> received{0};
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       read.Wait();  // the queued frames wait behind a full socket till then
                       Bytes f;
                       while (conn.RecvFrame(&f, 1500)) ++received;
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       for (fake::Gate* g : {&burst1, &burst2}) {
                         g->Wait();
                         for (int i = 0; i < kNotices; ++i) {
                           conn.SendCode(cmdInfo, {1, 0, 0, 0, 'n', 0});
                           if (conn.WaitClosed(20)) return;
                         }
                       }
                       release.Wait();
                     }},
                    {&burst1, &burst2, &read, &release});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  auto noticesArrived = [&](int n) {
    return testwait::Eventually([&] { return client.Count("info 1 n") == n; }, std::chrono::seconds(10));
  };

  pid_t sender = 0;
  ASSERT_TRUE(testwait::Eventually([&] { return (sender = ThreadNamed("oxa-link-send")) != 0; }));
  ASSERT_TRUE(testwait::EventuallyBlocked(sender));
  long before = SleepsOf(sender);
  burst1.Open();
  ASSERT_TRUE(noticesArrived(kNotices));
  EXPECT_LE(SleepsOf(sender) - before, 2) << "the idle send thread woke without work";

  // Values far larger than the socket buffers: the first write blocks until
  // the peer reads, the rest stay queued, and WaitSent has to wait.
  const int kChanges = 40;
  for (int i = 0; i < kChanges; ++i) {
    const std::vector<unsigned char> v(400000, static_cast<unsigned char>(i));
    ASSERT_TRUE(client.Send_MarlotParameterChange(2000 + i, v.data(), v.size()));
  }
  std::atomic<pid_t> waiter{0};
  std::atomic<int> drained{-1};
  std::thread waiting([&] {
    waiter = testwait::ThisThreadId();
    drained = client.WaitSent(20000) ? 1 : 0;
  });
  const bool blocked = testwait::Eventually([&] { return waiter != 0; }) && testwait::EventuallyBlocked(waiter);
  long wakeUps = -1;
  bool arrived = false;
  if (blocked) {
    before = SleepsOf(waiter);
    burst2.Open();
    arrived = noticesArrived(2 * kNotices);
    wakeUps = SleepsOf(waiter) - before;
  }
  read.Open();
  waiting.join();
  ASSERT_TRUE(blocked) << "WaitSent never slept in a wait (or the frames left at once)";
  ASSERT_TRUE(arrived);
  EXPECT_LE(wakeUps, 2) << "WaitSent woke while nothing was written";
  EXPECT_EQ(drained, 1);
  client.Close();
  release.Open();
}

// The receive thread sleeps in one wait until a frame, a close or the
// watchdog: across three heartbeat periods in which the server sends nothing
// it never wakes, and the next frame still wakes it at once.
TEST_F(SessionTest, IdleReceiverSleepsUntilAFrameArrives) {
  obrTimeLimits t = limits_;
  t.heartbeatMs = 300;  // the client's heartbeats mark the time passing; the watchdog stays at 70 s
  SetLimits(t);
  std::atomic<int> heartbeats{0};
  fake::Gate speak;
  fake::Server peer({[&](fake::Conn& conn) {
                       AcceptSend(conn, Accepted(1));
                       Bytes f;
                       while (conn.RecvFrame(&f, 5000))
                         if (f == Bytes{cmdHeartBeat, 0}) ++heartbeats;
                     },
                     [&](fake::Conn& conn) {
                       AcceptRecv(conn, {0, 0});
                       speak.Wait();
                       conn.SendCode(cmdInfo, {1, 0, 0, 0, 'n', 0});
                       conn.WaitClosed();
                     }},
                    {&speak});
  RecordingClient client;
  ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
  pid_t receiver = 0;
  ASSERT_TRUE(testwait::Eventually([&] { return (receiver = ThreadNamed("oxa-link-recv")) != 0; }));
  ASSERT_TRUE(testwait::Eventually([&] { return testwait::BlockedReading(receiver); }));
  const long before = SleepsOf(receiver);
  const int seen = heartbeats;
  ASSERT_TRUE(testwait::Eventually([&] { return heartbeats >= seen + 3; }));
  EXPECT_LE(SleepsOf(receiver) - before, 1) << "the idle receive thread woke while nothing arrived";
  speak.Open();
  EXPECT_TRUE(client.WaitFor("info 1 n"));
  client.Close();
}

// Changes queued just before a close (a program sent as its window closes at
// quit) reach the server when the closer first waits for the queue to drain.
TEST_F(SessionTest, WaitSentLetsQueuedChangesLeaveBeforeClose) {
  obrTimeLimits t = limits_;
  // Also the send time-out: the writer, blocked from the first frames on,
  // waits for the peer however long queueing takes (a slow checker build).
  t.handshakeMs = 30000;
  SetLimits(t);
  std::vector<Bytes> written;
  std::mutex m;
  fake::Gate release;
  std::promise<void> queued;
  auto allQueued = queued.get_future().share();
  // Large values and a peer that reads only once all of them were queued:
  // the first write blocks while the others wait in the queue, where a plain
  // Close would drop them.
  const int kChanges = 60;
  const size_t kValueSize = 150000;
  {  // the peer's threads are joined at the end of this block
    fake::Server peer({[&](fake::Conn& conn) {
                         AcceptSend(conn, Accepted(1));
                         EXPECT_EQ(allQueued.wait_for(std::chrono::seconds(10)), std::future_status::ready);
                         Bytes f;
                         while (conn.RecvFrame(&f, 1500)) {
                           std::lock_guard<std::mutex> l(m);
                           if (f[0] != 0xFE) written.push_back(Bytes(f.begin(), f.begin() + 7));
                         }
                       },
                       [&](fake::Conn& conn) {
                         AcceptRecv(conn, {0, 0});
                         release.Wait();
                       }},
                      {&release});
    RecordingClient client;
    EXPECT_TRUE(client.WaitSent(0)) << "no session: nothing is waiting";
    ASSERT_TRUE(client.Connect("u", "p", "127.0.0.1", peer.port()));
    for (int i = 0; i < kChanges; ++i) {
      const std::vector<unsigned char> v(kValueSize, static_cast<unsigned char>(i));
      ASSERT_TRUE(client.Send_MarlotParameterChange(1000 + i, v.data(), v.size()));
    }
    queued.set_value();
    EXPECT_TRUE(client.WaitSent(5000));
    client.Close();
    release.Open();
  }
  std::lock_guard<std::mutex> l(m);
  ASSERT_EQ(written.size(), static_cast<size_t>(kChanges));
  EXPECT_EQ(written.back(), (Bytes{8, 0, 0x23, 0x04, 0, 0, 59}));  // sid 1059, value byte 59
}
