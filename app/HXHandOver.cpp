#include "app/HXHandOver.h"

#include <string>

#include "app/HXSessionRunner.h"
#include "app/HXShell.h"
#include "base/VTranslate.h"
#include "model/HXInterface.h"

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
    e.text = trw("Interface data corrupted");
  } else if (kind != obrin::eDataInterface) {
    e.text = trw("Interface data uknown error");
  } else {
    e = hxsession::Make(Ev::kDescription);
    e.xml.assign(reinterpret_cast<const char*>(data), size);
    // The tree is built here, on the receive thread, so its windows come in
    // the display thread's pass before anything the server sent after it.
    hxshell::TreeRef tree = hxshell::MakeTree(hx_build_tree(e.xml.c_str()));
    if (tree) {
      e.built = tree;
    } else {
      e = hxsession::Make(Ev::kBadDescription);
      e.text = trw("errore dati interfccia");
      e.flag = true;
    }
  }
  hxsession::Feed(std::move(e));
}
