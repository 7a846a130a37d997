/*
 * Declares the event record and the session class that produces it. The library's virtual
 * callbacks are overridden to push events, and a command takes them with Next after Open has
 * succeeded. Losing the connection is also an event, so it reaches the command in sequence with
 * the data before it.
 */
#pragma once
// A logged-in session whose notifications become a queue of events that the
// subcommands wait on.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "net/obrBrekClient.h"

// The kind decides which fields count: sid and bytes for Changed and Value, bytes and number for
// Data, text and number for Info, number alone for Type, and text for Version, DateTime and
// Product. The others carry only their kind.
struct CliEvent {
  enum Kind { Changed, Value, Data, Info, Version, DateTime, Type, Product, Lost, Terminated, Reload };
  explicit CliEvent(Kind k = Lost) : kind(k) {}
  Kind kind;
  unsigned long sid = 0;
  std::vector<unsigned char> bytes;
  std::string text;
  int number = 0;
};

class CliSession : public obrin::obrBrekClient {
 public:
  // Closed here because the members below are destroyed before the base class destructor runs, and
  // a callback must not find them gone.
  ~CliSession() override { Close(); }
  // Logs in; on failure `reason` is one line (refused connection, the server's answer).
  bool Open(const std::string& host, unsigned port, const std::string& user, const std::string& password,
            std::string& reason);
  // The next event, or false after timeoutMs without one.
  bool Next(CliEvent& out, unsigned timeoutMs);

  void OnAuthenticate(bool ok, const wchar_t* text) override;
  void OnInfo(const wchar_t* text, obrin::obrESeverity severity) override;
  void OnOxaDateTime(const wchar_t* text) override { push(CliEvent::DateTime, text); }
  void OnOxaVersion(const wchar_t* text) override { push(CliEvent::Version, text); }
  void OnOxaProduct(const wchar_t* text) override { push(CliEvent::Product, text); }
  void OnOxaType(int value) override;
  void OnServerTerminated() override { push(CliEvent::Terminated, nullptr); }
  void OnReload() override { push(CliEvent::Reload, nullptr); }
  void OnConnectionLost() override { push(CliEvent::Lost, nullptr); }
  void OnData(obrin::EData kind, const unsigned char* data, unsigned long count) override;
  void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* data, unsigned long count) override;
  void OnMarlotParameterValue(const unsigned long& sid, const unsigned char* data, unsigned long count) override;

 private:
  void push(CliEvent::Kind kind, const wchar_t* text);
  void push(CliEvent e);

  // Guards the queue and both login fields.
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<CliEvent> m_events;
  bool m_authSeen = false;
  std::string m_authText;
};
