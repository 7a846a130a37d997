// HXData: the binding between one control and one server parameter (sid).
// Values are raw bytes in the server's encoding. Every binding lives in one
// registry under one recursive lock, indexed by sid; values from the server
// are dispatched to every binding with their sid, in creation order.
#pragma once

#include "model/HXInterface.h"

namespace obrin {
class obrBrekClient;
}

typedef void (*HXDataEvent)(const void* data, long size, HXELEMENTTYPE type, int sid, void* context);
// Sees every value from the server, once per kind of element bound to its
// sid, as it is dispatched: under the bindings' lock, so it must only queue.
typedef void (*HXValueObserver)(int sid, HXELEMENTTYPE type, const void* data, long size, void* context);

// What a binding needs from the server link: ask for a value, send a change.
class HXDataLink {
 public:
  virtual ~HXDataLink() = default;
  virtual void RequestValue(int sid) = 0;
  virtual void SendChange(int sid, const void* data, long size) = 0;
};

class HXData {
 public:
  // Sends through the session client and takes its parameter values.
  static void SetNetClient(obrin::obrBrekClient* client);
  // Any other transport (tests, tools); null stops sending.
  static void SetLink(HXDataLink* link);
  // One observer of the server's values (the history); null clears it. Once
  // cleared, no dispatch reaches the old one any more.
  static void SetValueObserver(HXValueObserver observer, void* context);
  // In demo mode (vglobe::gdemo) user changes never become pending.
  static bool IsDemoMode();

  // Parameter value / parameter changed from the server: identical.
  static void _on_data_value(obrin::obrBrekClient* client, const unsigned long& sid, const unsigned char* data,
                             unsigned long size);
  static void _on_data_changed(obrin::obrBrekClient* client, const unsigned long& sid, const unsigned char* data,
                               unsigned long size);
  // Dispatch without a client (same as the two above).
  static void DispatchServerValue(int sid, const void* data, long size);

  // The link went down: every binding's value is stale until its
  // parameter's value comes from the server again. Any thread.
  static void MarkAllStale();

  static void LockData();
  static void UnlockData();
  static int LiveCount();

  HXData(HXELEMENTTYPE type, int sid);
  // A binding whose description named no parameter (`hasSid` false) is
  // inert: it asks nothing, sends nothing and takes no server value, so a
  // forgotten attribute can never write parameter 0 of the house.
  HXData(HXELEMENTTYPE type, int sid, bool hasSid);
  ~HXData();
  HXData(const HXData&) = delete;
  HXData& operator=(const HXData&) = delete;

  HXELEMENTTYPE GetType() const { return m_type; }
  int GetSid() const { return m_sid; }
  bool HasSid() const { return m_hasSid; }
  const unsigned char* GetData() const { return m_data; }
  long GetDataSize() const { return m_size; }
  bool IsPending() const;
  // True from MarkAllStale until the server's next value for this binding.
  bool IsStale() const;

  // Zero when there is no value or it is too short.
  unsigned char GetByte() const;
  signed char GetSByte() const;
  short GetShort() const;
  int GetInt() const;
  float GetFloat() const;

  void SetServerChangeEvent(HXDataEvent callback, void* context);
  void SetUserChangeEvent(HXDataEvent callback, void* context);

  void SetDataUser(const void* data, long size, bool force);
  void SetDataUser(float v);
  void SetDataUser(char v);
  void SetDataUser(unsigned char v);
  void SetDataUser(short v);
  void SetDataUser(int v);

  void SetDataServer(const void* data, long size);
  void SetDataServer(float v);
  void SetDataServer(char v);
  void SetDataServer(unsigned char v);
  void SetDataServer(short v);
  void SetDataServer(int v);

 private:
  void setValue(const void* data, long size);

  HXELEMENTTYPE m_type;
  int m_sid;
  bool m_hasSid = true;
  unsigned char* m_data = nullptr;
  long m_size = 0;
  bool m_pending = false;
  bool m_stale = false;  // under the registry lock
  HXDataEvent m_onUser = nullptr;
  void* m_userContext = nullptr;
  HXDataEvent m_onServer = nullptr;
  void* m_serverContext = nullptr;
  // Links in the chain of this sid, creation order (guarded by the global
  // lock); unused by an inert binding.
  HXData* m_sidPrev = nullptr;
  HXData* m_sidNext = nullptr;
};
