#include "app/HXWSettings.h"

#include "base/VTranslate.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/HXScreenApply.h"
#include "app/HXShell.h"
#include "elements/HXButton.h"
#include "gl/GLEnv.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "platform/CredentialStore.h"

namespace {
const char* const kBoxCaptions[HXWSettings::kBoxCount] = {N_("show welcome"), N_("show login at start"),
                                                          N_("fahrenheit unit"), N_("windows effects")};
const char* const kMoreCaptions[HXWSettings::kMoreCount] = {N_("start in full screen"), N_("reconnect automatically"),
                                                            N_("passwords in a file (no keyring)")};
const char* const kButtonCaptions[HXWSettings::kButtonCount] = {N_("cancel"), N_("save"), N_("Logout")};
constexpr int kButtonWidth = 80;

std::string settingsPath() {
  return std::string(vglobe::gwork) + kSettingsFileName;
}

// The stepper's order: follow the screen, then the fixed percentages.
int percentOf(int choice) {
  return choice <= 0 ? 0 : kScalePercents[choice - 1];
}

int choiceOf(int percent) {
  for (int i = 1; i < HXWSettings::kScaleChoiceCount; ++i)
    if (kScalePercents[i - 1] == percent) return i;
  return 0;  // any other value (or none) follows the screen
}

std::wstring scaleCaption(int percent) {
  return percent == 0 ? trw("follow screen") : std::to_wstring(percent) + L" %";
}

}  // namespace

HXWSettings::HXWSettings(long width, long height, long left, long top) : HXWinBase(nullptr) {
  SetTitle(trw("SETTINGS").c_str());
  Create(static_cast<int>(width), static_cast<int>(height), nullptr);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

HXWSettings::~HXWSettings() = default;

int HXWSettings::GetScalePercent() const {
  return m_scale ? percentOf(m_scale->GetIndex()) : 0;
}

HXLRPlus* HXWSettings::GetScaleDown() const {
  return m_scale ? m_scale->GetDown() : nullptr;
}

HXLRPlus* HXWSettings::GetScaleUp() const {
  return m_scale ? m_scale->GetUp() : nullptr;
}

std::vector<GLWindow*> HXWSettings::GetPageRows(int page) const {
  if (page < 0 || page >= GetPageCount()) return {};
  return m_pageRows[size_t(page)];
}

int HXWSettings::RowTop(int i) const {
  int top = static_cast<int>(48.0f * m_unit);
  // Below a wall panel's taller title bar.
  if (HXDEF::hxtouch_min > 0) top = std::max(top, GetClientArea().top + 12);
  // A wall panel's rows stand at least its least touch target apart, so a
  // choice's arrows reach it without covering the next row.
  if (HXDEF::hxtouch_min > static_cast<int>(30.0f * m_unit)) return top + HXDEF::hxtouch_min * i;
  return top + static_cast<int>(30.0f * m_unit * static_cast<float>(i));
}

void HXWSettings::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  HXSettings st;
  hxio::ReadSettings(settingsPath(), st);  // a missing file leaves the defaults

  const BiInt sz = GetSize();
  const int W = sz.x, H = sz.y;
  m_unit = GLEnv::MainSize().height > 640 ? 1.5f : 1.0f;
  const float s = m_unit;
  const int c = static_cast<int>(0.0625f * static_cast<float>(W));
  const int boxH = hxwin::PartHeight(gWGfxData, hxwin::kBox);
  const int arrowW = hxwin::PartWidth(gWGfxData, hxwin::kArrowUp);

  // The page arrow stands at the right of the rows, between the second and
  // the third; the rows end before it. A wall panel's arrow is at least its
  // least touch target wide and tall, around the same middle.
  const int arrowLeft = W - std::max(c + arrowW, HXDEF::hxtouch_min);
  const int rowWidth = arrowLeft - 8 - c;
  std::vector<int> tops;
  for (int i = 0; i < kSettingsPageRows; ++i) tops.push_back(RowTop(i));
  const int arrowH = RowTop(2) + boxH - RowTop(1);
  const int arrowGrow = std::max(0, HXDEF::hxtouch_min - arrowH);
  m_pageArrow = new HXLRPlus(arrowLeft, RowTop(1) - arrowGrow / 2, W - arrowLeft, arrowH + arrowGrow, this);
  m_pageArrow->SetType(HXLRPlus::kRight);
  m_pageArrow->SetMouseClickEvent(&onMouse, this);
  m_pageArrow->SetTouchClickEvent(&onTouch, this);

  HXSettingsRows first(this, c, rowWidth, tops);
  const bool checked[kBoxCount] = {st.show_welcome, st.show_login, st.fahrenheit, st.win_fx};
  for (int i = 0; i < kBoxCount; ++i) m_boxes[i] = first.AddCheck(trw(kBoxCaptions[i]).c_str(), checked[i]);
  m_pageRows.push_back(first.Windows());

  // The second page: the scale, then the check boxes.
  HXSettingsRows second(this, c, rowWidth, tops);
  std::vector<std::wstring> scales;
  for (int i = 0; i < kScaleChoiceCount; ++i) scales.push_back(scaleCaption(percentOf(i)));
  m_scale = second.AddChoice(trw("scale").c_str(), std::move(scales), choiceOf(st.scale_percent));
  m_distance = second.AddChoice(trw("viewing distance").c_str(), {trw("desk"), trw("wall")}, st.wall_distance ? 1 : 0);
  const bool more[kMoreCount] = {st.fullscreen, st.reconnect, st.keep_passwords_in_file};
  for (int i = 0; i < kMoreCount; ++i) m_more[i] = second.AddCheck(trw(kMoreCaptions[i]).c_str(), more[i]);
  m_pageRows.push_back(second.Windows());
  // Until the store has answered, the choice shows only when it is on.
  m_passwordFileWanted = st.keep_passwords_in_file;

  // The pages other parts of the program added.
  m_added = hx_settings_make_pages();
  for (auto& page : m_added) {
    HXSettingsRows rows(this, c, rowWidth, tops);
    page->Create(rows, st);
    m_pageRows.push_back(rows.Windows());
  }

  const int by = H + static_cast<int>(-50.0f * s);
  const int bx[kButtonCount] = {c, W - c - kButtonWidth, W / 2 - kButtonWidth / 2};
  for (int i = 0; i < kButtonCount; ++i) {
    m_buttons[i] = new HXButton(kButtonWidth, bx[i], by, trw(kButtonCaptions[i]).c_str(), this);
    m_buttons[i]->SetMouseClickEvent(&onMouse, this);
    m_buttons[i]->SetTouchClickEvent(&onTouch, this);
  }
  showPage(0);

  const float a = GetAspect();
  // The version at the top right: its right end 6 × s pixels from the edge,
  // its centre 19 pixels below the top.
  m_versionLoaded = m_version.Load(std::string(vglobe::gdata) + HXDEF::hxfont, static_cast<unsigned>(12.0f * s));
  if (m_versionLoaded) {
    const float w = static_cast<float>(m_version.GetStringSize(HXDEF::hxversion));
    m_versionX = a - (6.0f * s + w / 2.0f) * 2.0f * a / static_cast<float>(W);
    m_versionY = 1.0f - 2.0f * 19.0f / static_cast<float>(H);
  }

  // Whether a keyring answers is asked on the keyring's own thread (it may
  // take seconds); the answer comes back to this window if it still exists.
  hxkeyring::Run([](CredentialStore& store) {
    const bool answers = store.ServiceAnswers();
    hxshell::OnDisplay([answers] {
      if (HXWSettings* w = hxshell::Live(hxshell::TheShell().settings)) w->SetKeyringAnswers(answers);
    });
  });
}

void HXWSettings::SetKeyringAnswers(bool answers) {
  if (!answers) m_passwordFileWanted = true;
  showPage(m_page);
}

void HXWSettings::showPage(int page) {
  m_page = page;
  for (int p = 0; p < GetPageCount(); ++p)
    for (GLWindow* w : m_pageRows[size_t(p)]) w->SetVisible(p == page);
  if (page == 1) m_more[kPasswordFile]->SetVisible(m_passwordFileWanted);
  // The arrow says where it turns: on to the next page, or back to the first.
  m_pageArrow->SetType(page + 1 < GetPageCount() ? HXLRPlus::kRight : HXLRPlus::kLeft);
}

void HXWSettings::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  HXWinBase::OnDraw(sender, cam, arg);
  if (!m_versionLoaded) return;
  m_version.Translate(m_versionX, m_versionY, 0.0f);
  m_version.Draw(HXDEF::hxversion);
}

void HXWSettings::save() {
  // What the file holds now (a save still queued included), with the values
  // this window shows put in: the window's place and what a later version
  // wrote are kept.
  HXSettings st;
  hxio::ReadSettings(settingsPath(), st);
  st.show_welcome = m_boxes[kShowWelcome]->GetChecked();
  st.show_login = m_boxes[kShowLogin]->GetChecked();
  st.fahrenheit = m_boxes[kFahrenheit]->GetChecked();
  st.win_fx = m_boxes[kWindowFx]->GetChecked();
  st.scale_percent = GetScalePercent();
  if (m_distance) st.wall_distance = m_distance->GetIndex() == 1;
  st.fullscreen = m_more[kFullscreen]->GetChecked();
  st.reconnect = m_more[kReconnect]->GetChecked();
  if (m_passwordFileWanted) st.keep_passwords_in_file = m_more[kPasswordFile]->GetChecked();
  for (const auto& page : m_added) page->Save(st);
  // Effects and the temperature unit apply at once, the scale and full
  // screen through the screen code; the rest at the next start.
  HXDEF::hxwin_fx = st.win_fx;
  HXDEF::hxtemp_unit = st.fahrenheit ? 1 : 0;
  hxio::SaveSettings(settingsPath(), st);  // written on the I/O thread
  hx_screen_apply_settings(st);
  for (const auto& page : m_added) page->Apply(st);
}

void HXWSettings::onButton(int which) {
  bool expected = false;
  if (!m_closing.compare_exchange_strong(expected, true)) return;  // one choice only
  if (which == kSave) save();
  if (which == kLogout) m_logout = true;
  Destroy();
}

void HXWSettings::onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long, void* self) {
  if (b != vKEY_MOUSE::vMB_PRIMARY) return;
  onTouch(w, 0, p, self);
}

void HXWSettings::onTouch(GLWindow* w, long, const BiInt&, void* self) {
  auto* me = static_cast<HXWSettings*>(self);
  for (int i = 0; i < kButtonCount; ++i)
    if (me->m_buttons[i] == w) me->onButton(i);
  if (w == me->m_pageArrow) me->showPage((me->m_page + 1) % me->GetPageCount());
}
