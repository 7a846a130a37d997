#include "app/HXWSettings.h"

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
const wchar_t* const kBoxCaptions[HXWSettings::kBoxCount] = {L"show welcome", L"show login at start",
                                                             L"fahrenheit unit", L"windows effects"};
const wchar_t* const kMoreCaptions[HXWSettings::kMoreCount] = {L"start in full screen", L"reconnect automatically",
                                                               L"passwords in a file (no keyring)"};
const wchar_t* const kButtonCaptions[HXWSettings::kButtonCount] = {L"cancel", L"save", L"Logout"};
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
  return percent == 0 ? std::wstring(L"follow screen") : std::to_wstring(percent) + L" %";
}

}  // namespace

HXWSettings::HXWSettings(long width, long height, long left, long top) : HXWinBase(nullptr) {
  SetTitle(L"SETTINGS");
  Create(static_cast<int>(width), static_cast<int>(height), nullptr);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

HXWSettings::~HXWSettings() = default;

int HXWSettings::GetScalePercent() const {
  return percentOf(m_scaleChoice);
}

void HXWSettings::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  HXSettings st;
  hxio::ReadSettings(settingsPath(), st);  // a missing file leaves the defaults

  const BiInt sz = GetSize();
  const int W = sz.x, H = sz.y;
  const float s = GLEnv::MainSize().height > 640 ? 1.5f : 1.0f;
  const int c = static_cast<int>(0.0625f * static_cast<float>(W));
  auto rowTop = [&](int i) { return H / 2 + static_cast<int>(-62.0f * s) + static_cast<int>(30.0f * s * i); };
  const int boxH = hxwin::PartHeight(gWGfxData, hxwin::kBox);
  const int arrowW = hxwin::PartWidth(gWGfxData, hxwin::kArrowUp);

  // The page arrow stands at the right of the rows, between the second and
  // the third; the boxes end before it (their captions are where they were).
  const int arrowLeft = W - c - arrowW;
  const int boxWidth = arrowLeft - 8 - c;
  const bool checked[kBoxCount] = {st.show_welcome, st.show_login, st.fahrenheit, st.win_fx};
  for (int i = 0; i < kBoxCount; ++i) {
    m_boxes[i] = new HXCheckBox(boxWidth, c, rowTop(i), kBoxCaptions[i], HXCheckBox::kCheck, this);
    m_boxes[i]->SetChecked(checked[i]);
  }
  m_pageArrow = new HXLRPlus(arrowLeft, rowTop(1), W - arrowLeft, rowTop(2) + boxH - rowTop(1), this);
  m_pageArrow->SetType(HXLRPlus::kRight);

  // The second page: the scale on the first row (a caption, then a value
  // between two arrows), then the check boxes.
  m_scaleChoice = choiceOf(st.scale_percent);
  const int stepperLeft = W / 2 - arrowW - 8, stepperRight = arrowLeft - 2 * arrowW - 8;
  m_scaleDown = new HXLRPlus(stepperLeft, rowTop(0), arrowW + 8, boxH, this);
  m_scaleDown->SetType(HXLRPlus::kLeft);
  m_scaleUp = new HXLRPlus(stepperRight, rowTop(0), arrowW + 8, boxH, this);
  m_scaleUp->SetType(HXLRPlus::kRight);
  const bool more[kMoreCount] = {st.fullscreen, st.reconnect, st.keep_passwords_in_file};
  for (int i = 0; i < kMoreCount; ++i) {
    m_more[i] = new HXCheckBox(boxWidth, c, rowTop(i + 1), kMoreCaptions[i], HXCheckBox::kCheck, this);
    m_more[i]->SetChecked(more[i]);
  }
  // Until the store has answered, the choice shows only when it is on.
  m_passwordFileWanted = st.keep_passwords_in_file;

  for (GLWindow* w :
       {static_cast<GLWindow*>(m_pageArrow), static_cast<GLWindow*>(m_scaleDown), static_cast<GLWindow*>(m_scaleUp)}) {
    w->SetMouseClickEvent(&onMouse, this);
    w->SetTouchClickEvent(&onTouch, this);
  }
  const int by = H + static_cast<int>(-50.0f * s);
  const int bx[kButtonCount] = {c, W - c - kButtonWidth, W / 2 - kButtonWidth / 2};
  for (int i = 0; i < kButtonCount; ++i) {
    m_buttons[i] = new HXButton(kButtonWidth, bx[i], by, kButtonCaptions[i], this);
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
  // The scale row's texts, in the check boxes' size, centred on the row.
  m_scaleTextLoaded = m_scaleText.Load(std::string(vglobe::gdata) + HXDEF::hxfont, HXDEF::hxwtitle_height);
  if (m_scaleTextLoaded) {
    m_pixelToUnit = 2.0f * a / static_cast<float>(W);
    const float label = static_cast<float>(m_scaleText.GetStringSize(L"scale"));
    m_scaleLabelX = -a + (static_cast<float>(c) + label / 2.0f) * m_pixelToUnit;
    m_scaleValueX = -a + (static_cast<float>(stepperLeft + arrowW + 8 + stepperRight) / 2.0f) * m_pixelToUnit;
    // The check boxes' captions sit 0.1 of their half height above the centre.
    const float centre = static_cast<float>(rowTop(0)) + static_cast<float>(boxH) * 0.45f;
    m_scaleY = 1.0f - 2.0f * centre / static_cast<float>(H);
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
  for (HXCheckBox* b : m_boxes) b->SetVisible(page == 0);
  m_scaleDown->SetVisible(page == 1);
  m_scaleUp->SetVisible(page == 1);
  m_more[kFullscreen]->SetVisible(page == 1);
  m_more[kReconnect]->SetVisible(page == 1);
  m_more[kPasswordFile]->SetVisible(page == 1 && m_passwordFileWanted);
  m_pageArrow->SetType(page == 0 ? HXLRPlus::kRight : HXLRPlus::kLeft);
}

void HXWSettings::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  HXWinBase::OnDraw(sender, cam, arg);
  if (m_page == 1 && m_scaleTextLoaded) {
    m_scaleText.Translate(m_scaleLabelX, m_scaleY, 0.0f);
    m_scaleText.Draw(L"scale");
    const std::wstring value = scaleCaption(GetScalePercent());
    m_scaleText.Translate(m_scaleValueX, m_scaleY, 0.0f);
    m_scaleText.Draw(value);
  }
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
  st.fullscreen = m_more[kFullscreen]->GetChecked();
  st.reconnect = m_more[kReconnect]->GetChecked();
  if (m_passwordFileWanted) st.keep_passwords_in_file = m_more[kPasswordFile]->GetChecked();
  // Effects and the temperature unit apply at once, the scale and full
  // screen through the screen code; the rest at the next start.
  HXDEF::hxwin_fx = st.win_fx;
  HXDEF::hxtemp_unit = st.fahrenheit ? 1 : 0;
  hxio::SaveSettings(settingsPath(), st);  // written on the I/O thread
  hx_screen_apply_settings(st);
}

void HXWSettings::onButton(int which) {
  bool expected = false;
  if (!m_closing.compare_exchange_strong(expected, true)) return;  // one choice only
  if (which == kSave) save();
  if (which == kLogout) m_logout = true;
  Destroy();
}

void HXWSettings::onArrow(GLWindow* which) {
  if (which == m_pageArrow) {
    showPage(m_page == 0 ? 1 : 0);
  } else if (which == m_scaleDown && m_scaleChoice > 0) {
    --m_scaleChoice;
  } else if (which == m_scaleUp && m_scaleChoice + 1 < kScaleChoiceCount) {
    ++m_scaleChoice;
  }
}

void HXWSettings::onMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt& p, long, void* self) {
  if (b != vKEY_MOUSE::vMB_PRIMARY) return;
  onTouch(w, 0, p, self);
}

void HXWSettings::onTouch(GLWindow* w, long, const BiInt&, void* self) {
  auto* me = static_cast<HXWSettings*>(self);
  for (int i = 0; i < kButtonCount; ++i)
    if (me->m_buttons[i] == w) me->onButton(i);
  if (w == me->m_pageArrow || w == me->m_scaleDown || w == me->m_scaleUp) me->onArrow(w);
}
