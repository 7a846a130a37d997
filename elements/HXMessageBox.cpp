#include "elements/HXMessageBox.h"

#include "app/model/HXDEF.h"
#include "app/model/vglobe.h"
#include "base/VThread.h"
#include "elements/HXButton.h"
#include "gl/GLEnv.h"

namespace {
constexpr int kOkWidth = 80;
constexpr int kCreateWaitMs = 10;
constexpr int kCreateWaits = 99;

std::vector<std::wstring> splitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find(L'\n', start);
        lines.push_back(text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start));
        if (nl == std::wstring::npos) break;
        start = nl + 1;
    }
    return lines;
}
}  // namespace

HXMessageBox::HXMessageBox(long width, long height, long left, long top, const wchar_t* title,
                           const wchar_t* text)
    : HXWinBase(nullptr, false), m_withOk(true) {
    init(width, height, left, top, title, text);
}

HXMessageBox::HXMessageBox(long width, long height, long left, long top, const wchar_t* title,
                           const wchar_t* text, int with_ok)
    : HXWinBase(nullptr, false), m_withOk(with_ok != 0) {
    init(width, height, left, top, title, text);
}

HXMessageBox::~HXMessageBox() = default;

void HXMessageBox::init(long width, long height, long left, long top, const wchar_t* title,
                        const wchar_t* text) {
    SetTitle(title);
    m_text = text ? text : L"";
    m_lines = splitLines(m_text);
    Create(static_cast<int>(width), static_cast<int>(height), 0x1908 /* GL_RGBA */, false, true,
           nullptr);
    SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

float HXMessageBox::LineY(int i, int n, int fontHeight, int contextHeight) {
    if (n <= 1 || contextHeight <= 0) return 0.0f;
    const float d = static_cast<float>(fontHeight) / static_cast<float>(contextHeight) * 5.0f;
    return static_cast<float>(n) * d / 2.0f - d / 4.0f - d - static_cast<float>(i) * d;
}

void HXMessageBox::OnCreate(GLWindow* sender, GLCamera* cam) {
    HXWinBase::OnCreate(sender, cam);
    m_font = std::string(vglobe::gdata) + HXDEF::hxfont;
    if (m_withOk) {
        const BiInt s = GetSize();
        const int bottom = s.y - GetClientArea().bottom;  // the bottom frame piece
        HXButton* ok = new HXButton(kOkWidth, (s.x - kOkWidth) / 2,
                                    s.y - bottom - 5 - HXButton::GetButtonHeight(), L"OK", this);
        ok->SetMouseClickEvent(&onOkMouse, this);
        ok->SetTouchClickEvent(&onOkTouch, this);
    }
    {
        vMutexLocker lock(m_lock);
        m_dirty = true;
        layout();
    }
    m_created = true;
}

void HXMessageBox::layout() {
    if (!m_dirty) return;
    m_dirty = false;
    m_renderers.clear();
    m_lineY.clear();
    const int n = static_cast<int>(m_lines.size());
    const int ctxH = static_cast<int>(GLEnv::MainSize().height);
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<GLText>();
        r->Load(m_font, static_cast<unsigned>(HXDEF::hxwtitle_height));
        r->SetColor(&m_color);
        m_renderers.push_back(std::move(r));
        m_lineY.push_back(LineY(i, n, HXDEF::hxwtitle_height, ctxH));
    }
}

void HXMessageBox::SetMsgText(const wchar_t* text) {
    for (int i = 0; i < kCreateWaits && !m_created.load(); ++i) VThread::SleepM(kCreateWaitMs);
    vMutexLocker lock(m_lock);
    m_text = text ? text : L"";
    m_lines = splitLines(m_text);
    // The renderers are rebuilt on the display thread, which owns the fonts.
    m_dirty = true;
}

std::wstring HXMessageBox::GetMsgText() {
    vMutexLocker lock(m_lock);
    return m_text;
}

std::vector<std::wstring> HXMessageBox::GetLines() {
    vMutexLocker lock(m_lock);
    return m_lines;
}

void HXMessageBox::SetTxtColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    vMutexLocker lock(m_lock);
    m_color = VRGBA{r, g, b, a};
    for (auto& t : m_renderers) t->SetColor(&m_color);
}

void HXMessageBox::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
    HXWinBase::OnDraw(sender, cam, arg);
    vMutexLocker lock(m_lock);
    layout();
    for (size_t i = 0; i < m_renderers.size() && i < m_lines.size(); ++i) {
        if (m_lines[i].empty()) continue;
        m_renderers[i]->Translate(0.0f, m_lineY[i], 0.0f);
        m_renderers[i]->Draw(m_lines[i]);
    }
}

void HXMessageBox::onOkMouse(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self) {
    if (b == vKEY_MOUSE::vMB_PRIMARY) static_cast<HXMessageBox*>(self)->Destroy();
}

void HXMessageBox::onOkTouch(GLWindow*, long, const BiInt&, void* self) {
    static_cast<HXMessageBox*>(self)->Destroy();
}
