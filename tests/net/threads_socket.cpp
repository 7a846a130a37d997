// The socket layer against scripted peers: frames, time-outs, stalls, closes.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "fake_peer.h"
#include "net/obrError.h"
#include "net/obrLimits.h"
#include "net/obrSocket.h"
#include "support/Waits.h"

using namespace obrin;
using fake::Bytes;

namespace {

// Quiet logs and short frame time-outs for every test here.
class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obrError::Level = 0;
    obrTimeLimits t;
    t.frameMs = 200;
    obrTimeLimits::SetForTesting(t);
  }
  void TearDown() override {
    obrTimeLimits::ResetForTesting();
    obrError::Level = obrError::kLog;  // the default
  }
};

}  // namespace

TEST_F(SocketTest, ConnectArgumentsAndFailedAttempt) {
  obrSocket s;
  EXPECT_FALSE(s.Connect("", 80));
  EXPECT_FALSE(s.Connect("127.0.0.1", 0));
  // Nothing listens on a port we just released: the attempt fails but leaves the socket to Close.
  uint16_t freePort;
  {
    fake::Server tmp({});
    freePort = tmp.port();
  }
  EXPECT_FALSE(s.Connect("127.0.0.1", freePort));
  EXPECT_TRUE(s.IsValid());
  EXPECT_TRUE(s.Close());
  EXPECT_FALSE(s.IsValid());
  EXPECT_TRUE(s.Close());  // closing twice is fine
}

TEST_F(SocketTest, FramesTerminatorOnlyAndNameResolution) {
  const pid_t reader = testwait::ThisThreadId();
  fake::Server peer({[reader](fake::Conn& c) {
    c.SendRaw({0x00});        // an empty message
    c.SendRaw({0x02, 0xAA});  // a frame in two writes
    // The reader, woken by those bytes, is back asleep: it holds half a frame.
    EXPECT_TRUE(testwait::Eventually([reader] { return testwait::BlockedReading(reader); }));
    c.SendRaw({0xBB, 0x00, 0x01, 0x07, 0x00});  // its rest, and a whole second frame
    Bytes got;
    c.RecvFrame(&got);
    c.SendFrame(got);  // echo
    c.WaitClosed();
  }});
  obrSocket s;
  ASSERT_TRUE(s.Connect("localhost", peer.port()));
  EXPECT_EQ(s.GetAddress(), "127.0.0.1");
  s.SetRecvTimeOut(2000);
  EXPECT_EQ(s.GetRecvTimeOut(), 2000u);
  std::vector<unsigned char> p;
  ASSERT_TRUE(s.RecvNetData(p));
  EXPECT_TRUE(p.empty());
  ASSERT_TRUE(s.RecvNetData(p));
  EXPECT_EQ(p, (Bytes{0xAA, 0xBB}));
  ASSERT_TRUE(s.RecvNetData(p));
  EXPECT_EQ(p, (Bytes{0x07}));
  const Bytes big(600, 0x5A);
  ASSERT_TRUE(s.SendNetData(big.data(), big.size()));
  ASSERT_TRUE(s.RecvNetData(p));
  EXPECT_EQ(p, big);
  s.Close();
}

TEST_F(SocketTest, TimeoutBeforeAnyByteKeepsTheConnection) {
  std::promise<void> done;
  fake::Server peer({[&](fake::Conn& c) {
    done.get_future().wait();
    c.SendFrame({0x01});
    c.WaitClosed();
  }});
  obrSocket s;
  ASSERT_TRUE(s.Connect("127.0.0.1", peer.port()));
  s.SetRecvTimeOut(50);
  std::vector<unsigned char> p;
  EXPECT_FALSE(s.RecvNetData(p));
  EXPECT_TRUE(s.IsValid());
  unsigned char b[4];
  EXPECT_FALSE(s.Recv(b, 4));
  EXPECT_TRUE(s.IsValid());
  done.set_value();
  s.SetRecvTimeOut(2000);
  EXPECT_TRUE(s.RecvNetData(p));
  s.Close();
}

TEST_F(SocketTest, StallCloseOrOversizeInsideAFrameClosesTheConnection) {
  struct Case {
    const char* name;
    Bytes sent;  // what the peer sends before it stalls or closes
    bool closeAfter;
    size_t cap;
  } cases[] = {
      {"stall inside a chunk", {0x05, 'a', 'b'}, false, kObrMaxFramePayload},
      {"stall after a chunk, before the terminator", {0x01, 'a'}, false, kObrMaxFramePayload},
      {"close inside a chunk", {0x05, 'a'}, true, kObrMaxFramePayload},
      {"payload beyond the cap", {0xFF}, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::promise<void> release;
    auto released = release.get_future().share();
    fake::Server peer({[&](fake::Conn& conn) {
      conn.SendRaw(c.sent);
      if (c.closeAfter)
        conn.Close();
      else
        released.wait();
    }});
    obrSocket s;
    s.SetMaxFramePayload(c.cap);
    ASSERT_TRUE(s.Connect("127.0.0.1", peer.port()));
    s.SetRecvTimeOut(1000);
    std::vector<unsigned char> p;
    EXPECT_FALSE(s.RecvNetData(p));
    EXPECT_FALSE(s.IsValid());
    release.set_value();
  }
}

TEST_F(SocketTest, PeerCloseWhileWaitingIsReportedAndCloses) {
  static std::atomic<int> calls{0};
  calls = 0;
  const pid_t reader = testwait::ThisThreadId();
  fake::Server peer({[reader](fake::Conn& c) {
    // Closed while the reader is seen waiting, not before it began.
    EXPECT_TRUE(testwait::Eventually([reader] { return testwait::BlockedReading(reader); }));
    c.Close();
  }});
  obrSocket s;
  s.SetExternalCloseCallback([](obrSocket*) { ++calls; });
  ASSERT_TRUE(s.Connect("127.0.0.1", peer.port()));
  s.SetRecvTimeOut(2000);
  unsigned char b[2];
  EXPECT_FALSE(s.Recv(b, 2));
  EXPECT_FALSE(s.IsValid());
  EXPECT_EQ(calls.load(), 1);
}

// The session reader waits in the receive itself. It reads whole frames and
// frames in pieces, keeps the connection after its time-out, and an interrupt
// from another thread, made before or during its wait, ends that wait at once
// without reading as the peer's close. Closing and connecting anew reads again.
TEST_F(SocketTest, BlockingReaderReadsFramesAndEndsOnInterrupt) {
  static std::atomic<int> closes{0};
  closes = 0;
  const pid_t reader = testwait::ThisThreadId();
  fake::Gate interrupted, checked;
  fake::Server peer({[&](fake::Conn& c) {
                       c.SendFrame({0x01, 0x02});
                       c.SendRaw({0x02, 0xAA});  // a frame in two writes
                       EXPECT_TRUE(testwait::Eventually([reader] { return testwait::BlockedReading(reader); }));
                       c.SendRaw({0xBB, 0x00});
                       interrupted.Wait();
                       // On loopback a close would be here by now: the
                       // interrupt shuts only the client's reading side.
                       EXPECT_FALSE(c.WaitClosed(0)) << "an interrupt sent the peer a close";
                       c.SendFrame({0x03});  // never read: the reader stays interrupted
                       checked.Open();       // only now may the client close for real
                     },
                     [&](fake::Conn& c) {
                       c.SendFrame({0x04});
                       c.WaitClosed();
                     }},
                    {&interrupted, &checked});
  obrSocket s;
  s.SetExternalCloseCallback([](obrSocket*) { ++closes; });
  ASSERT_TRUE(s.Connect("127.0.0.1", peer.port()));
  std::vector<unsigned char> p;
  ASSERT_TRUE(s.RecvNetDataBlocking(p, 5000));
  EXPECT_EQ(p, (Bytes{0x01, 0x02}));
  ASSERT_TRUE(s.RecvNetDataBlocking(p, 5000));
  EXPECT_EQ(p, (Bytes{0xAA, 0xBB}));
  EXPECT_FALSE(s.RecvNetDataBlocking(p, 30));  // nothing within the wait
  EXPECT_TRUE(s.IsValid());

  // Interrupted during the wait, then before it: the wait is far longer than
  // the test waits for its end.
  for (bool during : {true, false}) {
    SCOPED_TRACE(during ? "interrupt during the wait" : "interrupt before the wait");
    if (!during) s.InterruptRead();
    std::atomic<pid_t> waiter{0};
    auto read = std::async(std::launch::async, [&] {
      waiter = testwait::ThisThreadId();
      return s.RecvNetDataBlocking(p, 60000);
    });
    if (during) {
      ASSERT_TRUE(testwait::Eventually([&] { return waiter != 0 && testwait::BlockedReading(waiter); }));
      s.InterruptRead();
    }
    ASSERT_TRUE(testwait::Eventually([&] {
      return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    })) << "the interrupt did not end the wait";
    EXPECT_FALSE(read.get());
    EXPECT_TRUE(s.IsValid());
    interrupted.Open();
  }
  EXPECT_EQ(closes.load(), 0);

  // The peer looks for a close only after the interrupts; a loaded machine
  // may run it after this thread has gone on, so the real close waits for it.
  checked.Wait();
  s.Close();
  ASSERT_TRUE(s.Connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(s.RecvNetDataBlocking(p, 5000));
  EXPECT_EQ(p, (Bytes{0x04}));
  s.Close();
}

TEST_F(SocketTest, PlainTcpSocketListenAcceptOptionsAndErrorText) {
  VTCPSocket none;
  EXPECT_STREQ(none.GetErrorString(), "no error\n");
  EXPECT_FALSE(none.SetRecvTimeOut(100));  // no descriptor
  EXPECT_EQ(none.GetRecvTimeOut(), 0u);
  EXPECT_FALSE(none.ReadyRecv(0));
  EXPECT_FALSE(none.Bind("127.0.0.1", 0));

  // A fixed port: take a free one from the kernel, then bind it ourselves.
  uint16_t port;
  {
    fake::Server tmp({});
    port = tmp.port();
  }
  VTCPSocket server;
  ASSERT_TRUE(server.Bind("127.0.0.1", port));
  ASSERT_TRUE(server.Listen(1));
  VTCPSocket client;
  ASSERT_TRUE(client.Connect("127.0.0.1", port));
  std::unique_ptr<VTCPSocket> peer(server.Accept());
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->GetAddressString(), "127.0.0.1");

  EXPECT_FALSE(client.SetSendTimeOut(0));
  EXPECT_TRUE(client.SetSendTimeOut(1500));
  EXPECT_EQ(client.GetSendTimeOut(), 1500u);
  EXPECT_TRUE(client.SetKeepAlive(true));
  EXPECT_TRUE(client.GetKeepAlive());
  EXPECT_TRUE(client.Send("ping", 4));
  char buf[4];
  EXPECT_TRUE(peer->Recv(buf, 4));
  EXPECT_EQ(std::string(buf, 4), "ping");
  peer->Disconnect();
  EXPECT_EQ(client.Recv2(buf, 4), 0);  // the peer closed

  VTCPSocket refused;
  server.Disconnect();
  EXPECT_FALSE(refused.Connect("127.0.0.1", port));
  EXPECT_EQ(std::string(refused.GetErrorString()).rfind("error number: ", 0), 0u);
}
