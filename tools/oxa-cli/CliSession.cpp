/*
 * Turns the client library's callbacks into queued events and hands them out one at a time. Each
 * callback builds a CliEvent and pushes it; Next takes them from the front in order of arrival.
 * The login answer is not queued but kept in m_authSeen and m_authText, which Open reads to
 * explain a failed login.
 */
#include "CliSession.h"

#include <chrono>

using obrin::obrString;

bool CliSession::Open(const std::string& host, unsigned port, const std::string& user, const std::string& password,
                      std::string& reason) {
  if (Connect(user, password, host, static_cast<uint16_t>(port))) return true;
  // Without an answer from the server the failure is put down to the connection, otherwise to the
  // login.
  std::lock_guard<std::mutex> l(m_mutex);
  if (m_authSeen)
    reason = "authentication failed: " + m_authText;
  else
    reason = "can not connect to " + host + ":" + std::to_string(port);
  return false;
}

bool CliSession::Next(CliEvent& out, unsigned timeoutMs) {
  std::unique_lock<std::mutex> l(m_mutex);
  // The condition is tested before sleeping, so a waiting event is returned even with a time-out
  // of 0.
  if (!m_cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return !m_events.empty(); })) return false;
  out = std::move(m_events.front());
  m_events.pop_front();
  return true;
}

void CliSession::OnAuthenticate(bool ok, const wchar_t* text) {
  std::lock_guard<std::mutex> l(m_mutex);
  m_authSeen = true;
  m_authText = obrString::AsUTF8(text);
}

void CliSession::OnInfo(const wchar_t* text, obrin::obrESeverity severity) {
  CliEvent e(CliEvent::Info);
  e.text = obrString::AsUTF8(text);
  e.number = severity;
  push(std::move(e));
}

void CliSession::OnOxaType(int value) {
  CliEvent e(CliEvent::Type);
  e.number = value;
  push(std::move(e));
}

void CliSession::OnData(obrin::EData kind, const unsigned char* data, unsigned long count) {
  CliEvent e(CliEvent::Data);
  e.number = static_cast<int>(kind);
  // The event owns a copy, so it stays valid once the callback has returned.
  e.bytes.assign(data, data + count);
  push(std::move(e));
}

void CliSession::OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* data, unsigned long count) {
  CliEvent e(CliEvent::Changed);
  e.sid = sid;
  e.bytes.assign(data, data + count);
  push(std::move(e));
}

void CliSession::OnMarlotParameterValue(const unsigned long& sid, const unsigned char* data, unsigned long count) {
  CliEvent e(CliEvent::Value);
  e.sid = sid;
  e.bytes.assign(data, data + count);
  push(std::move(e));
}

void CliSession::push(CliEvent::Kind kind, const wchar_t* text) {
  CliEvent e(kind);
  // A null text leaves the event's text empty.
  if (text) e.text = obrString::AsUTF8(text);
  push(std::move(e));
}

void CliSession::push(CliEvent e) {
  {
    std::lock_guard<std::mutex> l(m_mutex);
    m_events.push_back(std::move(e));
  }
  // Notified after the lock is released, so a woken waiter can take it at once.
  m_cv.notify_all();
}
