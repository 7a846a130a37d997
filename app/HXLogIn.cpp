#include "app/HXLogIn.h"

#include "base/VTranslate.h"

#include "model/HXDEF.h"
#include "elements/HXEdit.h"
#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/HXShell.h"
#include "app/LoginFile.h"
#include "platform/CredentialStore.h"
#include "model/vglobe.h"
#include "elements/HXButton.h"
#include "ui/HXWinSkin.h"

#include <algorithm>

namespace {
const char* const kLabels[HXLogIn::kFieldCount] = {N_("name"), N_("OXA ip address"), N_("user"), N_("password")};
constexpr unsigned long kTab = 48, kReturn = 36;
constexpr int kFieldHeight = 20;

// What the label font's letters reach below and above their baseline, in
// pixels of a font of `size`: descenders 3/14 of it, tall letters 3/4.
int descent(int size) {
  return (size * 3 + 13) / 14;
}
int ascent(int size) {
  return (size * 3 + 3) / 4;
}

// The line box of a text the label font draws centred on `mid` (a row of
// pixels): its baseline half the font's size below the centre.
GLRect lineBox(int left, int width, int mid, int size = HXDEF::hxwtitle_height) {
  const int baseline = mid + size / 2;
  return GLRect{left, baseline - ascent(size), left + width, baseline + descent(size)};
}

std::string loginPath() {
  return std::string(vglobe::gwork) + kLoginFileName;
}
}  // namespace

HXLogIn::HXLogIn(long width, long height, long left, long top, GLWindow* parent) : HXWinBase(nullptr, false) {
  SetCanFocus(false);
  SetTitle(trw("LOGIN").c_str());
  Create(static_cast<int>(width), static_cast<int>(height), parent);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

HXLogIn::~HXLogIn() = default;

void HXLogIn::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  const BiInt sz = GetSize();
  const int W = sz.x;
  const int bar = GetTitleBarHeight();

  m_prev = new HXLRPlus(5, 0, W / 4, bar, this);
  m_prev->SetType(HXLRPlus::kLeft);
  m_next = new HXLRPlus(W - W / 4 - 5, 0, W / 4, bar, this);
  m_next->SetType(HXLRPlus::kPlus);
  for (HXLRPlus* k : {m_prev, m_next}) {
    k->SetMouseClickEvent(&keyMouse, this);
    k->SetTouchClickEvent(&keyTouch, this);
  }

  // The form's spacing follows the portrait column it is laid out for (the
  // logical stage, whatever its device pixels): the wide spacing only on a
  // column over 640 wide, which comes with the tall window (a stage over 960
  // high). A landscape stage's column is a portrait one: the close spacing.
  const bool small = HXDEF::hxcolumn_width <= 640;
  const int u = small ? 4 : 10, s = small ? 3 : 10;
  // Between two fields stands a label: where the spacing leaves it less than
  // its line and a pixel above and below (the big font on the close
  // spacing), the rows move apart by what is missing.
  const int line = ascent(HXDEF::hxwtitle_height) + descent(HXDEF::hxwtitle_height) + 2;
  const int grow = std::max(0, line - (2 * u + 28 - kFieldHeight));
  const GLRect ca = GetClientArea();
  const int L = ca.left, T = ca.top, R = ca.right;
  const int c = HXDEF::hxcheckbox_width;
  const int fx = L + 4 * u, fw = R - 4 * u - 2 * c - 2 * L;
  const int bx = R - 3 * u - c - 2 * L;
  int rows[kFieldCount];
  rows[kName] = T + u + 16 + grow;
  rows[kAddress] = rows[kName] + 2 * u + 28 + grow;
  rows[kUser] = rows[kAddress] + 3 * u + 28 + grow;
  rows[kPassword] = rows[kUser] + 2 * u + 28 + grow;

  const std::string font = std::string(vglobe::gdata) + HXDEF::hxfont;
  for (int i = 0; i < kFieldCount; ++i) {
    m_fields[i] = new HXEdit(fw, kFieldHeight, fx, rows[i], font.c_str(), HXDEF::hxwtitle_height, this);
    m_fields[i]->SetFontColor(114, 204, 255, 255);
    m_fields[i]->SetKeyDownEvent(&fieldKeyDown, this);
    m_fields[i]->SetMouseDownEvent(&fieldMouseDown, this);
    m_fields[i]->SetTouchDownEvent(&fieldTouchDown, this);
    m_labelsLoaded = m_labels[i].Load(font, static_cast<unsigned>(HXDEF::hxwtitle_height));
  }
  m_fields[kPassword]->SetPassword(true);

  m_fav = new HXCheckBox(c, bx, rows[kName] - s, nullptr, HXCheckBox::kStar, this);
  m_saveSettings = new HXCheckBox(c, bx, rows[kUser] - s, nullptr, HXCheckBox::kCheck, this);
  m_savePsw = new HXCheckBox(c, bx, rows[kPassword] - s, nullptr, HXCheckBox::kCheck, this);
  for (HXCheckBox* b : {m_fav, m_saveSettings, m_savePsw}) {
    b->SetMouseClickEvent(&boxMouse, this);
    b->SetTouchClickEvent(&boxTouch, this);
  }

  const int cw = R - 4 * u - c - 2 * L;
  // Below the password row, and below its box where the box is the taller.
  const int buttonTop = std::max(rows[kPassword] + 5 * u + 6, rows[kPassword] - s + m_savePsw->GetSize().y + 1);
  m_connectBtn = new HXButton(cw, L + (R - L - cw) / 2, buttonTop, trw("connect").c_str(), this);
  m_connectBtn->SetMouseClickEvent(&connectMouse, this);
  m_connectBtn->SetTouchClickEvent(&connectTouch, this);
  const int noteTop = buttonTop + HXButton::GetButtonHeight() + 4;
  const int noteMid = noteTop + HXDEF::hxwtitle_height / 2;
  m_noteY = 1.0f - 2.0f * static_cast<float>(noteMid) / static_cast<float>(sz.y);
  // Whether a saved password would be kept: the keyring may take its time.
  const uint64_t self = Id();
  hxkeyring::Run([self](CredentialStore& store) {
    const bool keeps = store.Answers();
    hxshell::OnDisplay([self, keeps] {
      if (auto* login = dynamic_cast<HXLogIn*>(hxshell::FindWindow(self))) login->SetPasswordNote(!keeps);
    });
  });

  // Labels: left-aligned with their field, just above it.
  const float a = GetAspect();
  for (int i = 0; i < kFieldCount; ++i) {
    const float w = m_labelsLoaded ? static_cast<float>(m_labels[i].GetStringSize(trw(kLabels[i]).c_str())) : 0.0f;
    m_labelX[i] = -a + (static_cast<float>(fx) + w / 2.0f) * 2.0f * a / static_cast<float>(W);
    // Its descenders ("p" of "ip") a pixel clear of the field, which is drawn over it.
    const int size = HXDEF::hxwtitle_height;
    const int above = size / 2 + descent(size) + 1;
    m_labelY[i] = 1.0f - 2.0f * static_cast<float>(rows[i] - above) / static_cast<float>(sz.y);
    m_labelRect[i] = lineBox(fx, static_cast<int>(w), rows[i] - above);
  }
  {
    // The note keeps to one line across the window: where its text is longer
    // (German's is), it is drawn smaller, never below 8 px.
    const std::wstring note = trw(kPasswordNote);
    const int room = R - L - 8;
    int size = HXDEF::hxwtitle_height;
    m_noteLoaded = m_noteText.Load(font, static_cast<unsigned>(size));
    const int full = m_noteLoaded ? m_noteText.GetStringSize(note.c_str()) : 0;
    if (full > room) {
      size = std::max(8, size * room / full);
      m_noteLoaded = m_noteText.Load(font, static_cast<unsigned>(size));
      while (m_noteLoaded && size > 8 && m_noteText.GetStringSize(note.c_str()) > room)
        m_noteLoaded = m_noteText.Load(font, static_cast<unsigned>(--size));
    }
    const int nw = m_noteLoaded ? m_noteText.GetStringSize(note.c_str()) : 0;
    m_noteRect = lineBox(W / 2 - nw / 2, nw, noteMid, size);
  }

  // The list shows at once; saved passwords follow from the keyring thread.
  std::vector<HXLoginEntry> entries;
  hxio::ReadLogins(loginPath(), entries);
  askStoredPasswords(entries);
  m_list.Load(std::move(entries));
  if (m_openOnSaved) m_list.ShowSaved(m_openLocal, m_openUser);
  showForm();
  m_ready = true;
  if (m_openOnSaved) FocusField(kPassword);
}

// Asks only for entries that are marked to keep a password but came without one. If there are
// none, no job is queued and the store is left alone.
void HXLogIn::askStoredPasswords(const std::vector<HXLoginEntry>& entries) {
  std::vector<HXLoginEntry> wanted;
  for (const HXLoginEntry& e : entries)
    if (e.save_psw && e.psw.empty()) wanted.push_back(e);
  if (wanted.empty()) return;
  const uint64_t id = Id();
  // The job owns its copy of the entries, and is mutable because the passwords are written into
  // that copy.
  hxkeyring::Run([id, wanted](CredentialStore& store) mutable {
    hx_fill_passwords(wanted, store);
    for (HXLoginEntry& e : wanted) {
      if (e.psw.empty()) continue;
      // The window may be gone by now: it is found again by its id.
      hxshell::OnDisplay([id, local = e.local, user = e.user, psw = e.psw]() mutable {
        if (auto* login = dynamic_cast<HXLogIn*>(hxshell::FindWindow(id))) login->OnStoredPassword(local, user, psw);
        std::fill(psw.begin(), psw.end(), L'\0');
      });
      // The queued function holds its own copy of the password, so this one can be overwritten at
      // once.
      std::fill(e.psw.begin(), e.psw.end(), L'\0');
    }
  });
}

void HXLogIn::OnStoredPassword(const std::wstring& local, const std::wstring& user, const std::wstring& psw) {
  if (!m_ready || GetPendingState() == kDestroyPending) return;
  // The list is updated first, so the entry gets its password even when it is not on screen. The
  // test on the field then keeps whatever the user has typed meanwhile.
  if (m_list.SetStoredPassword(local, user, psw) && m_fields[kPassword]->GetText().empty())
    m_fields[kPassword]->SetText(psw);
}

void HXLogIn::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  HXWinBase::OnDraw(sender, cam, arg);
  if (m_ready) restoreFocus();
  if (!m_labelsLoaded) return;
  for (int i = 0; i < kFieldCount; ++i) {
    m_labels[i].Translate(m_labelX[i], m_labelY[i], 0.0f);
    m_labels[i].Draw(trw(kLabels[i]));
  }
  if (m_noteShown && m_noteLoaded) {
    // Centred (the font draws a string about its translation).
    m_noteText.Translate(0.0f, m_noteY, 0.0f);
    m_noteText.Draw(trw(kPasswordNote));
  }
}

// Windows that come after this one in the draw list count as lying above it. Hidden ones and those
// about to be destroyed are passed over.
bool HXLogIn::coveredByAnotherWindow() {
  const std::vector<GLWindow*> order = gWinMng.GetDrawList();
  bool above = false;
  for (GLWindow* w : order) {
    if (w == this) {
      above = true;
      continue;
    }
    // The on-screen keyboard never takes the focus; it types into ours.
    if (above && w->GetVisible() && w->GetCanFocus() && w->GetPendingState() != kDestroyPending) return true;
  }
  return false;
}

GLRect HXLogIn::GetLabelRect(int field) const {
  return field >= 0 && field < kFieldCount ? m_labelRect[field] : GLRect{};
}

GLRect HXLogIn::GetNoteRect() const {
  return m_noteRect;
}

const char* const HXLogIn::kPasswordNote = N_("No keyring: passwords are not kept");

// A field number out of range, or a call before the fields exist, does nothing. Otherwise the
// field is also remembered as the one restoreFocus goes back to.
void HXLogIn::FocusField(int field) {
  if (field < 0 || field >= kFieldCount || !m_fields[field]) return;
  m_focusField = field;
  m_hadFocus = true;
  m_fields[field]->SetFocus(true);
}

void HXLogIn::restoreFocus() {
  if (!GetEnabled() || !GetVisible()) return;
  if (GLWindow* f = gWinMng.GetFocus()) {
    // The fields took the focus one after the other as they were created:
    // that is no choice of the user's. Any other holder keeps it.
    if (m_hadFocus || f->GetParent() != this) return;
  }
  if (coveredByAnotherWindow()) return;
  int field = m_focusField;
  // The first time, the first empty field is chosen, or the name when all are filled: with name
  // and address filled in, the cursor starts in user. Later the last used field gets the focus
  // back.
  if (!m_hadFocus) {
    field = kName;
    for (int i = 0; i < kFieldCount; ++i)
      if (m_fields[i]->GetText().empty()) {
        field = i;
        break;
      }
  }
  m_focusField = field;
  m_hadFocus = true;
  m_fields[field]->SetFocus(true);
}

void HXLogIn::OnDestroy(GLWindow* sender) {
  HXWinBase::OnDestroy(sender);
  // Before OnCreate has finished, the widgets may still be null and there is nothing to save.
  if (!m_ready) return;
  // Has to precede Finish: key presses only set a flag, so the last typed text is still in the
  // widgets alone.
  readForm();
  m_list.Finish();
  if (!m_list.ListChanged()) return;
  // The file on the I/O thread, then the passwords on the keyring thread (a
  // save never blocks a frame).
  hxio::SaveLogins(loginPath(), m_list.Entries());
}

// save_psw_enabled is not read back, because the model derives it from save_settings.
void HXLogIn::readForm() {
  HXLogInForm& f = m_list.Form();
  f.name = m_fields[kName]->GetText();
  f.local = m_fields[kAddress]->GetText();
  f.user = m_fields[kUser]->GetText();
  f.psw = m_fields[kPassword]->GetText();
  f.favorite = m_fav->GetChecked();
  f.save_settings = m_saveSettings->GetChecked();
  f.save_psw = m_savePsw->GetChecked();
}

void HXLogIn::showForm() {
  const HXLogInForm& f = m_list.Form();
  m_fields[kName]->SetText(f.name);
  m_fields[kAddress]->SetText(f.local);
  m_fields[kUser]->SetText(f.user);
  m_fields[kPassword]->SetText(f.psw);
  m_fav->SetChecked(f.favorite);
  m_saveSettings->SetChecked(f.save_settings);
  m_savePsw->SetChecked(f.save_psw);
  m_savePsw->SetEnabled(f.save_psw_enabled);
  m_prev->SetVisible(m_list.PrevVisible());
  if (m_list.PrevVisible()) m_prev->SetType(HXLRPlus::kLeft);
  m_next->SetType(m_list.NextKey());
  // The title keeps clear of the keys' pictures (at the outer ends of the
  // keys): a long entry name ends in "…" before the right one.
  const int key =
      5 + std::max(hxwin::PartWidth(gWGfxData, hxwin::kArrowUp), hxwin::PartWidth(gWGfxData, hxwin::kPlusUp));
  const int gap = 4;
  SetTitleInsets(m_list.PrevVisible() ? key + gap : 0, key + gap);
  SetTitle(m_list.Title().c_str());
}

// Takes the text straight from the widgets and leaves the list as it is. The pointers passed on
// belong to local strings, so the handler must copy what it needs after it returns.
void HXLogIn::Connect() {
  if (!m_connect || !m_ready) return;
  const std::wstring user = m_fields[kUser]->GetText();
  const std::wstring psw = m_fields[kPassword]->GetText();
  const std::wstring address = m_fields[kAddress]->GetText();
  m_connect(user.c_str(), psw.c_str(), address.c_str(), m_connectCtx);
}

// Tab wraps round, from password (3) to (3 + 1) % 4 = 0, the name. Tab and Return do not count as
// edits, but every other key does, even one that changes no text.
void HXLogIn::onFieldKey(int field, unsigned long code) {
  if (code == kTab) {
    m_focusField = (field + 1) % kFieldCount;
    m_hadFocus = true;
    m_fields[m_focusField]->SetFocus(true);
  } else if (code == kReturn) {
    Connect();
  } else {
    m_list.OnFieldKey();
  }
}

void HXLogIn::onBox(HXCheckBox* box, bool byMouse) {
  // The model needs the new box state and the typed text before it applies its rules. Afterwards
  // only the save-password box is written back, as the click rules alter nothing else in the form.
  readForm();
  const HXLogInList::Box which = box == m_fav            ? HXLogInList::kFavourite
                                 : box == m_saveSettings ? HXLogInList::kSaveSettings
                                                         : HXLogInList::kSavePsw;
  m_list.OnBoxClick(which, byMouse);
  const HXLogInForm& f = m_list.Form();
  m_savePsw->SetChecked(f.save_psw);
  m_savePsw->SetEnabled(f.save_psw_enabled);
}

void HXLogIn::onTitleKey(HXLRPlus* key) {
  // The typed text must reach the form first, since paging saves or removes the entry being left
  // according to it.
  readForm();
  if (key == m_prev) {
    if (!m_prev->GetVisible()) return;
    m_list.OnPrev();
  } else {
    m_list.OnNextKey();
  }
  showForm();
}

void HXLogIn::fieldKeyDown(GLWindow* w, unsigned long code, const char*, const wchar_t*, long, void* self) {
  auto* me = static_cast<HXLogIn*>(self);
  for (int i = 0; i < kFieldCount; ++i)
    if (me->m_fields[i] == w) me->onFieldKey(i, code);
}
// Only notes which field was pressed, so that restoreFocus returns to that one.
void HXLogIn::fieldMouseDown(GLWindow* w, vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* self) {
  auto* me = static_cast<HXLogIn*>(self);
  for (int i = 0; i < kFieldCount; ++i)
    if (me->m_fields[i] == w) {
      me->m_focusField = i;
      me->m_hadFocus = true;
    }
}
void HXLogIn::fieldTouchDown(GLWindow* w, long, const BiInt& p, long, void* self) {
  // The mouse handler ignores button, position and modifiers, so the values passed for a touch do
  // not matter.
  fieldMouseDown(w, vKEY_MOUSE::vMB_PRIMARY, p, 0, self);
}
void HXLogIn::boxMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* self) {
  static_cast<HXLogIn*>(self)->onBox(static_cast<HXCheckBox*>(w), true);
}
// Passing false means the entry itself gets the new save flags only when it is committed, not at
// the click.
void HXLogIn::boxTouch(GLWindow* w, long, const BiInt&, void* self) {
  static_cast<HXLogIn*>(self)->onBox(static_cast<HXCheckBox*>(w), false);
}
void HXLogIn::keyMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) static_cast<HXLogIn*>(self)->onTitleKey(static_cast<HXLRPlus*>(w));
}
void HXLogIn::keyTouch(GLWindow* w, long, const BiInt&, void* self) {
  static_cast<HXLogIn*>(self)->onTitleKey(static_cast<HXLRPlus*>(w));
}
void HXLogIn::connectMouse(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self) {
  if (b == vKEY_MOUSE::vMB_PRIMARY) static_cast<HXLogIn*>(self)->Connect();
}
void HXLogIn::connectTouch(GLWindow*, long, const BiInt&, void* self) {
  static_cast<HXLogIn*>(self)->Connect();
}
