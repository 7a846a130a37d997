#include "app/HXWSettings.h"

#include <cwchar>
#include <string>

#include "app/HXIOWorker.h"
#include "model/HXDEF.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "elements/HXButton.h"
#include "gl/GLEnv.h"

namespace {
const wchar_t* const kBoxCaptions[HXWSettings::kBoxCount] = {L"show welcome", L"show login at start",
                                                             L"fahrenheit unit", L"windows effects"};
const wchar_t* const kButtonCaptions[HXWSettings::kButtonCount] = {L"cancel", L"save", L"Logout"};
constexpr int kButtonWidth = 80;

std::string settingsPath() {
  return std::string(vglobe::gwork) + kSettingsFileName;
}
}  // namespace

HXWSettings::HXWSettings(long width, long height, long left, long top) : HXWinBase(nullptr) {
  SetTitle(L"SETTINGS");
  Create(static_cast<int>(width), static_cast<int>(height), nullptr);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

HXWSettings::~HXWSettings() = default;

void HXWSettings::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  HXSettings st;
  hxio::ReadSettings(settingsPath(), st);  // a missing file leaves the defaults

  const BiInt sz = GetSize();
  const int W = sz.x, H = sz.y;
  const float s = GLEnv::MainSize().height > 640 ? 1.5f : 1.0f;
  const int c = static_cast<int>(0.0625f * static_cast<float>(W));
  const bool checked[kBoxCount] = {st.show_welcome, st.show_login, st.fahrenheit, st.win_fx};
  for (int i = 0; i < kBoxCount; ++i) {
    const int y = H / 2 + static_cast<int>(-62.0f * s) + static_cast<int>(30.0f * s * i);
    m_boxes[i] = new HXCheckBox(W - c, c, y, kBoxCaptions[i], HXCheckBox::kCheck, this);
    m_boxes[i]->SetChecked(checked[i]);
  }
  const int by = H + static_cast<int>(-50.0f * s);
  const int bx[kButtonCount] = {c, W - c - kButtonWidth, W / 2 - kButtonWidth / 2};
  for (int i = 0; i < kButtonCount; ++i) {
    m_buttons[i] = new HXButton(kButtonWidth, bx[i], by, kButtonCaptions[i], this);
    m_buttons[i]->SetMouseClickEvent(&onMouse, this);
    m_buttons[i]->SetTouchClickEvent(&onTouch, this);
  }

  // The version at the top right: its right end 6 × s pixels from the edge,
  // its centre 19 pixels below the top.
  m_versionLoaded = m_version.Load(std::string(vglobe::gdata) + HXDEF::hxfont, static_cast<unsigned>(12.0f * s));
  if (m_versionLoaded) {
    const float a = GetAspect();
    const float w = static_cast<float>(m_version.GetStringSize(HXDEF::hxversion));
    m_versionX = a - (6.0f * s + w / 2.0f) * 2.0f * a / static_cast<float>(W);
    m_versionY = 1.0f - 2.0f * 19.0f / static_cast<float>(H);
  }
}

void HXWSettings::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  HXWinBase::OnDraw(sender, cam, arg);
  if (!m_versionLoaded) return;
  m_version.Translate(m_versionX, m_versionY, 0.0f);
  m_version.Draw(HXDEF::hxversion);
}

void HXWSettings::save() {
  HXSettings st;
  st.show_welcome = m_boxes[kShowWelcome]->GetChecked();
  st.show_login = m_boxes[kShowLogin]->GetChecked();
  st.fahrenheit = m_boxes[kFahrenheit]->GetChecked();
  st.win_fx = m_boxes[kWindowFx]->GetChecked();
  // Effects and the temperature unit apply at once; the rest at the next start.
  HXDEF::hxwin_fx = st.win_fx;
  HXDEF::hxtemp_unit = st.fahrenheit ? 1 : 0;
  hxio::SaveSettings(settingsPath(), st);  // written on the I/O thread
}

void HXWSettings::onButton(int which) {
  bool expected = false;
  if (!m_closing.compare_exchange_strong(expected, true)) return;  // one choice only
  if (which == kSave) save();
  if (which == kLogout) m_logout = true;
  Destroy();
}

void HXWSettings::onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self) {
  if (b != vKEY_MOUSE::vMB_PRIMARY) return;
  auto* me = static_cast<HXWSettings*>(self);
  for (int i = 0; i < kButtonCount; ++i)
    if (me->m_buttons[i] == w) me->onButton(i);
}

void HXWSettings::onTouch(GLWindow* w, long, const BiInt&, void* self) {
  auto* me = static_cast<HXWSettings*>(self);
  for (int i = 0; i < kButtonCount; ++i)
    if (me->m_buttons[i] == w) me->onButton(i);
}
