/*
 * Each notification override formats its arguments into one string and appends it to a shared
 * list, so a test can compare a whole run, order included, with a list of expected strings. The
 * first word names the notification; numbers are printed in decimal and parameter bytes in hex.
 */
#pragma once
// A notification sink that records every event as one line of text.
#include <string>
#include <vector>

#include "net/obrIMarlotMessage.h"

struct RecordingSink : obrin::obrIMarlotMessage {
  std::vector<std::string> events;
  bool lastDataTerminated = false;

  static std::string narrow(const wchar_t* w) { return obrin::obrString::AsUTF8(w); }
  // Two upper-case digits for each byte, high half first and no separator: bytes 1 and 2 give
  // "0102", and n = 0 gives an empty string.
  static std::string hex(const unsigned char* d, unsigned long n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (unsigned long i = 0; i < n; ++i) {
      s += digits[d[i] >> 4];
      s += digits[d[i] & 15];
    }
    return s;
  }

  void OnAuthenticate(bool ok, const wchar_t* t) override {
    events.push_back(std::string("auth ") + (ok ? "1 " : "0 ") + narrow(t));
  }
  void OnInfo(const wchar_t* t, obrin::obrESeverity s) override {
    events.push_back("info " + std::to_string(s) + " " + narrow(t));
  }
  void OnOxaDateTime(const wchar_t* t) override { events.push_back("datetime " + narrow(t)); }
  void OnOxaVersion(const wchar_t* t) override { events.push_back("version " + narrow(t)); }
  void OnOxaType(int v) override { events.push_back("type " + std::to_string(v)); }
  void OnOxaProduct(const wchar_t* t) override { events.push_back("product " + narrow(t)); }
  void OnServerTerminated() override { events.push_back("terminated"); }
  void OnReload() override { events.push_back("reload"); }
  void OnUnknownCommand() override { events.push_back("unknown"); }
  void OnData(obrin::EData kind, const unsigned char* d, unsigned long n) override {
    // Reads one byte past the reported length, so the caller must own at least n + 1 bytes. The
    // flag describes only the latest block.
    lastDataTerminated = d[n] == 0;
    // Built from pointer and length, so a zero byte inside the block does not cut the text short.
    events.push_back("data " + std::to_string(kind) + " " + std::string(reinterpret_cast<const char*>(d), n));
  }
  void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    events.push_back("changed " + std::to_string(sid) + " " + hex(d, n));
  }
  void OnMarlotParameterValue(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    events.push_back("value " + std::to_string(sid) + " " + hex(d, n));
  }
  void OnApplicationCommand(int code, const obrin::obrString& head, const obrin::obrString& rest) override {
    events.push_back("app " + std::to_string(code) + " " + head + " " + rest);
  }
};
