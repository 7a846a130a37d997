#pragma once
// Test helpers that run the tools as child processes:
//  - OxaProcess: any program with a pipe to its standard input and its standard
//    output collected line by line, so a test can wait for a line.
//  - OxaSimProcess: oxa-sim on a free loopback port with given users and
//    interface files; control lines go to its standard input, and its log of
//    decoded frames can be waited on.
//
//   OxaSimProcess sim;
//   ASSERT_TRUE(sim.Start({OXA_TEST_DATA_DIR "/net/users.txt", OXA_TEST_DATA_DIR "/net/interface.xml"}));
//   ... connect to 127.0.0.1:sim.Port() ...
//   sim.Control("info 1 hello");
//   EXPECT_TRUE(sim.WaitForLine("cmd=8 parameter-change sid=5 value=01"));
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OxaProcess {
 public:
  OxaProcess() = default;
  ~OxaProcess();
  OxaProcess(const OxaProcess&) = delete;
  OxaProcess& operator=(const OxaProcess&) = delete;

  // Starts argv[0] with the given arguments and extra environment variables;
  // with mergeStderr its standard error joins the collected lines.
  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
             bool mergeStderr = false);
  // Writes one line to the child's standard input.
  bool WriteLine(const std::string& line);
  // Closes the child's standard input.
  void CloseInput();
  // Waits until a line containing `text` appears at index `from` or later;
  // returns its index, or -1 after timeoutMs.
  long WaitForLine(const std::string& text, int timeoutMs = 5000, size_t from = 0);
  // Number of lines read so far (a mark for WaitForLine).
  size_t LineCount() const;
  std::vector<std::string> Lines() const;
  // Waits for the child to end (up to timeoutMs, then kills it); returns its exit status, -1 if killed.
  int Wait(int timeoutMs = 10000);
  // Sends SIGTERM (then SIGKILL) and waits.
  void Kill();
  pid_t Pid() const { return m_pid; }

 private:
  void readLoop(int fd);

  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_exit = -1;
  std::thread m_reader;
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<std::string> m_lines;
  bool m_eof = false;
};

class OxaSimProcess {
 public:
  struct Files {
    Files(std::string usersFile, std::string interfaceFile = "", std::string valuesFile = "",
          std::vector<std::string> extra = {})
        : users(std::move(usersFile)),
          interface(std::move(interfaceFile)),
          values(std::move(valuesFile)),
          extraArgs(std::move(extra)) {}
    std::string users;
    std::string interface;
    std::string values;
    std::vector<std::string> extraArgs;  // e.g. {"--max-clients", "1", "--heartbeat-ms", "200"}
  };

  // Starts oxa-sim on a free port and waits until it listens.
  bool Start(const Files& files, std::string* error = nullptr);
  uint16_t Port() const { return m_port; }
  // Sends one control line (info SEV TEXT, reload, shutdown, drop ID|all, stall ID|all, heartbeats on|off, ...).
  bool Control(const std::string& line) { return m_proc.WriteLine(line); }
  long WaitForLine(const std::string& text, int timeoutMs = 5000, size_t from = 0) {
    return m_proc.WaitForLine(text, timeoutMs, from);
  }
  size_t LineCount() const { return m_proc.LineCount(); }
  std::vector<std::string> Lines() const { return m_proc.Lines(); }
  // Ends the server: "quit", then the end of its input.
  void Stop();
  ~OxaSimProcess() { Stop(); }

  // Where the build puts the tools.
  static std::string ToolPath(const char* name);

 private:
  OxaProcess m_proc;
  uint16_t m_port = 0;
};
