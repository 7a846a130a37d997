#pragma once
// The simulated home server: one poll loop over the listening socket, the
// connections still logging in, the receive connections and the control lines
// on standard input; each logged-in send connection has a thread of its own
// that waits in the receive itself, so a change and its echo cost the server
// one receive and one send. One lock keeps the server's state: the loop holds
// it except while it waits, a reader while it handles what arrived.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimOptions.h"
#include "SimUsers.h"
#include "model/HomeSim.h"
#include "net/obrFrameDecoder.h"

class SimServer {
 public:
  explicit SimServer(const SimOptions& options);
  ~SimServer();

  // Loads the files and opens the listening socket; false with a reason.
  bool Start(std::string& error);
  // Runs until "quit", SIGINT or SIGTERM (or the end of standard input with
  // --exit-on-eof); control lines are read only while the input is open.
  int Run();
  uint16_t Port() const { return m_port; }

 private:
  using Bytes = std::vector<unsigned char>;
  enum class Role { Pending, Send, Recv };

  struct Conn {
    int fd = -1;
    int no = 0;
    Role role = Role::Pending;
    uint32_t clientId = 0;
    bool stalled = false;  // a partial frame went out: nothing more is written
    // Read by a thread of its own (a logged-in send connection): only that
    // thread closes it; anyone else shuts it and leaves the reason here.
    bool reader = false;
    std::string closeWhy;
    obrin::obrFrameDecoder decoder;
    Bytes in;
    Bytes out;
  };
  struct Client {
    std::string user;
    int sendConn = 0;  // connection numbers, 0: none
    int recvConn = 0;
  };

  void log(const std::string& line);
  void acceptOne();
  void readFrom(Conn& c);
  // Feeds received bytes to the decoder and handles the frames; false once
  // the connection is closed (or, for a reader's, closing).
  bool feed(Conn& c, const unsigned char* bytes, size_t n);
  void startReader(Conn& c);
  void readerLoop(int no, int fd);
  void wakeLoop();
  void onFrame(Conn& c, const Bytes& payload);
  void onHandshake(Conn& c, const Bytes& payload);
  void onCommand(Conn& c, const Bytes& payload);
  void onControl(const std::string& line);
  void sendFrame(Conn& c, const Bytes& payload);
  void sendCode(Conn& c, uint16_t code, const Bytes& rest = {});
  void toAllReceivers(uint16_t code, const Bytes& rest);
  Conn* receiverOf(uint32_t clientId);
  void flush(Conn& c);
  void closeConn(int no, const char* why);
  void dropClient(uint32_t id);
  bool loadInterface();
  bool loadValues(std::string& error);
  void startHome();
  // The simulated home's changes: kept as the values and sent to every client.
  void publish(const std::vector<homesim::Change>& changes);
  std::string describe(const Conn& c) const;

  SimOptions m_opt;
  std::map<std::string, SimUser> m_users;
  std::map<uint32_t, Bytes> m_values;
  std::string m_interface;
  int m_listen = -1;
  uint16_t m_port = 0;
  std::map<int, std::unique_ptr<Conn>> m_conns;  // by connection number
  std::map<uint32_t, Client> m_clients;          // by client id
  int m_nextConn = 1;
  uint32_t m_nextClient = 1;
  bool m_heartbeats = true;
  bool m_holdEchoes = false;
  bool m_withholdInterface = false;
  std::vector<Bytes> m_heldEchoes;  // code-8 bodies waiting for "hold off"
  bool m_quit = false;
  FILE* m_log = nullptr;
  std::string m_stdinBuf;
  std::unique_ptr<homesim::Home> m_home;  // --simulate

  std::mutex m_mutex;                    // everything above, once Run has started
  std::map<int, std::thread> m_readers;  // by connection number
  std::vector<int> m_finishedReaders;    // to be joined by the loop
  int m_wake[2] = {-1, -1};              // a reader left output waiting for the loop's POLLOUT
  bool m_outPending = false;             // a send left bytes behind since the loop last looked
};
