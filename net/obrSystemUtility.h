#pragma once
// The platform description a client presents to the server when it opens its
// receive connection. Servers recognise clients by this text, so it stays the
// one they were built for.
namespace obrin {

struct obrSystemUtility {
  static const char* GetDescription() { return "iPhone/iPod Touch OS"; }
};

}  // namespace obrin
