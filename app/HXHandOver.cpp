#include "app/HXHandOver.h"

#include <string>

#include "app/HXSessionRunner.h"

using hxsession::Ev;

void hx_set_interface_wait(int ms) {
  hxsession::SetDescriptionWait(ms);
}

void OnInterfaceData(obrin::obrBrekClient*, obrin::EData kind, const unsigned char* data, unsigned long size) {
  // A block nobody asked for (a second reload answered twice) would build a
  // second menu over the first tree.
  if (!hxsession::TakeAsked()) return;
  hxsession::Event e = hxsession::Make(Ev::kBadDescription);
  if (!data || size == 0) {
    e.text = L"Interface data corrupted";
  } else if (kind != obrin::eDataInterface) {
    e.text = L"Interface data uknown error";
  } else {
    e = hxsession::Make(Ev::kDescription);
    e.xml.assign(reinterpret_cast<const char*>(data), size);
  }
  hxsession::Feed(std::move(e));
}
