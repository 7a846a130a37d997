// The bindings' link to the session client: value requests and changes go out
// as parameter frames, and the client's parameter callbacks dispatch to the
// bindings. Kept in the shell so the model layer never depends on the link.
#include "model/HXData.h"

#include "app/HXIdleRunner.h"
#include "net/obrBrekClient.h"

#include <atomic>

namespace {

// One link object for the whole run: creation sends its request outside the
// binding lock, so the link it read must stay valid when the client changes.
class ClientLink : public HXDataLink {
 public:
  void SetClient(obrin::obrBrekClient* client) { m_client = client; }
  void RequestValue(int sid) override {
    unsigned long s = static_cast<unsigned long>(static_cast<unsigned int>(sid));
    if (obrin::obrBrekClient* c = m_client) c->Send_GetMarlotParameterValue(s, false);
  }
  void SendChange(int sid, const void* data, long size) override {
    unsigned long s = static_cast<unsigned long>(static_cast<unsigned int>(sid));
    if (obrin::obrBrekClient* c = m_client)
      c->Send_MarlotParameterChange(s, data, static_cast<unsigned long>(size), false);
  }

 private:
  std::atomic<obrin::obrBrekClient*> m_client{nullptr};
};

// A change the server sends may be a watched one (a doorbell) that wakes the
// panel, then goes to the bindings.
void onChanged(obrin::obrBrekClient* c, const unsigned long& sid, const unsigned char* data, unsigned long size) {
  hx_idle_parameter_changed(static_cast<int>(sid));
  HXData::_on_data_changed(c, sid, data, size);
}

}  // namespace

void HXData::SetNetClient(obrin::obrBrekClient* client) {
  static ClientLink* link = new ClientLink;  // lives until exit
  link->SetClient(client);
  HXData::SetLink(client ? link : nullptr);
  if (client) {
    client->m_onMarlotParameterValue = &HXData::_on_data_value;
    client->m_onMarlotParameterChanged = &onChanged;
  }
}
