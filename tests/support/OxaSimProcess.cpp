/*
 * Runs a child process with its input and output on pipes, and collects the output as lines on a
 * reader thread. That thread fills m_lines and sets m_eof under m_mutex, then signals m_cv, on
 * which WaitForLine sleeps. Wait reaps the child and then joins the reader. The simulator wrapper
 * builds on this: it starts the server, learns the port from a logged line, and ends it with a
 * command followed by end of input.
 */
#include "support/OxaSimProcess.h"
#include "support/Waits.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

#ifndef OXA_BUILD_DIR
#define OXA_BUILD_DIR "."
#endif

OxaProcess::~OxaProcess() {
  if (m_pid > 0) Kill();
  CloseInput();
  // Destroying a joinable std::thread terminates the program; this covers the paths on which Wait
  // did not join.
  if (m_reader.joinable()) m_reader.join();
}

bool OxaProcess::Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                       bool mergeStderr) {
  int in[2], out[2];
  // Close-on-exec keeps these descriptors out of the child. If it inherited the write end of its
  // own input pipe, it would never see end of input. The dup2 copies on 0, 1 and 2 lack the flag
  // and stay open.
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  if (mergeStderr) posix_spawn_file_actions_adddup2(&fa, out[1], 2);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    // Inherited variables that the caller also sets are dropped, so each such name appears once,
    // with the caller's value.
    if (!env.count(key)) envStore.push_back(kv);
  }
  for (const auto& kv : env) envStore.push_back(kv.first + "=" + kv.second);
  std::vector<char*> envp;
  // Pointers are taken only after the last push_back, because growing envStore could move the
  // strings.
  for (std::string& e : envStore) envp.push_back(&e[0]);
  envp.push_back(nullptr);

  const int rc = ::posix_spawn(&m_pid, args[0], &fa, nullptr, args.data(), envp.data());
  // The parent must also give up the child's pipe ends: the reader sees end of output only when no
  // write end is left open.
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) {
    // Marks that there is no child, so Kill and Wait return at once.
    m_pid = -1;
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  m_stdin = in[1];
  m_reader = std::thread([this, fd = out[0]] { readLoop(fd); });
  return true;
}

void OxaProcess::readLoop(int fd) {
  std::string partial;
  char buf[4096];
  for (;;) {
    const long n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    partial.append(buf, static_cast<size_t>(n));
    size_t nl;
    std::vector<std::string> done;
    // A read can stop in the middle of a line: "ab\ncd" yields "ab" and keeps "cd" for the next
    // read.
    while ((nl = partial.find('\n')) != std::string::npos) {
      done.push_back(partial.substr(0, nl));
      partial.erase(0, nl + 1);
    }
    if (!done.empty()) {
      std::lock_guard<std::mutex> l(m_mutex);
      m_lines.insert(m_lines.end(), done.begin(), done.end());
      m_cv.notify_all();
    }
  }
  ::close(fd);
  std::lock_guard<std::mutex> l(m_mutex);
  // A last line without a newline still counts.
  if (!partial.empty()) m_lines.push_back(partial);
  // Wakes waiters whose text can no longer come, so they need not sit out their timeout.
  m_eof = true;
  m_cv.notify_all();
}

bool OxaProcess::WriteLine(const std::string& line) {
  if (m_stdin < 0) return false;
  const std::string l = line + "\n";
  size_t done = 0;
  while (done < l.size()) {
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    const long n = ::write(m_stdin, l.data() + done, l.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void OxaProcess::CloseInput() {
  if (m_stdin >= 0) ::close(m_stdin);
  m_stdin = -1;
}

long OxaProcess::WaitForLine(const std::string& text, int timeoutMs, size_t from) {
  std::unique_lock<std::mutex> l(m_mutex);
  long found = -1;
  auto scan = [&] {
    for (size_t i = from; i < m_lines.size(); ++i)
      if (m_lines[i].find(text) != std::string::npos) {
        found = static_cast<long>(i);
        return true;
      }
    return m_eof;
  };
  // The scan runs before the first sleep, so a line already collected is found at once. At end of
  // output without a match it stops early with -1.
  m_cv.wait_for(l, std::chrono::milliseconds(timeoutMs), scan);
  return found;
}

size_t OxaProcess::LineCount() const {
  std::lock_guard<std::mutex> l(m_mutex);
  return m_lines.size();
}

std::vector<std::string> OxaProcess::Lines() const {
  std::lock_guard<std::mutex> l(m_mutex);
  return m_lines;
}

int OxaProcess::Wait(int timeoutMs) {
  if (m_pid <= 0) return m_exit;
  int status = 0;
  pid_t r = 0;
  // With WNOHANG, waitpid answers 0 while the child runs; anything else means it was reaped or the
  // call failed.
  const bool ended = testwait::Eventually([&] { return (r = ::waitpid(m_pid, &status, WNOHANG)) != 0; },
                                          std::chrono::milliseconds(timeoutMs));
  if (ended && r < 0) {
    m_pid = -1;
    return m_exit;
  }
  if (!ended) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_exit = -1;
    if (m_reader.joinable()) m_reader.join();
    return -1;
  }
  m_pid = -1;
  // A child ended by a signal has no exit code and gives -1.
  m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // After the join, Lines() holds the complete output.
  if (m_reader.joinable()) m_reader.join();
  return m_exit;
}

void OxaProcess::Kill() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  // A child that ignores SIGTERM for 3 seconds gets SIGKILL from Wait.
  Wait(3000);
}

std::string OxaSimProcess::ToolPath(const char* name) {
  return std::string(OXA_BUILD_DIR) + "/bin/" + name;
}

bool OxaSimProcess::Start(const Files& files, std::string* error) {
  std::vector<std::string> argv = {ToolPath("oxa-sim"), "--port", "0", "--users", files.users};
  if (!files.interface.empty()) argv.insert(argv.end(), {"--interface", files.interface});
  if (!files.values.empty()) argv.insert(argv.end(), {"--values", files.values});
  argv.insert(argv.end(), files.extraArgs.begin(), files.extraArgs.end());
  if (!m_proc.Start(argv)) {
    if (error) *error = "can not start " + argv[0];
    return false;
  }
  const long at = m_proc.WaitForLine("listening ", 10000);
  if (at < 0) {
    if (error) *error = "oxa-sim did not start listening";
    m_proc.Kill();
    return false;
  }
  const std::string line = m_proc.Lines()[static_cast<size_t>(at)];
  // The port is what follows the last colon: a line ending in ":40123" gives 40123.
  m_port = static_cast<uint16_t>(std::stoul(line.substr(line.rfind(':') + 1)));
  return true;
}

void OxaSimProcess::Stop() {
  // Makes a repeated call harmless, such as the destructor's after an explicit Stop.
  if (m_proc.Pid() <= 0) return;
  m_proc.WriteLine("quit");
  m_proc.CloseInput();
  if (m_proc.Wait(5000) < 0) m_proc.Kill();
}
