// The reconnect bar's lines fit the stage: a countdown with its cause too
// wide for the bar (a long language, a long cause) is drawn in a smaller
// font, and is never cut at the stage's edges.
#include "app/test_shell_scene.h"

#include <string>

#include "app/HXReconnectBar.h"
#include "model/HXDEF.h"

namespace {

class ReconnectBarText : public shelltest::Scene {};

// Pixels of the bar's second line that are lit (text), in columns [x0, x1).
int litPixels(const FrameImage& f, int x0, int x1) {
  const int line = HXDEF::hxwtitle_height + 4;
  int lit = 0;
  for (int y = 4 + line; y < 4 + 2 * line; ++y)
    for (int x = x0; x < x1; ++x)
      if (const uint8_t* p = f.At(x, y))
        if (p[0] > 140 && p[1] > 140 && p[2] > 140) ++lit;
  return lit;
}

}  // namespace

TEST_F(ReconnectBarText, ALongSecondLineStaysWithinTheStage) {
  const wchar_t* const lines[] = {
      L"next try in 3 s (connection refused)",
      L"next try in 16 s (the server refused the login)",
      L"n\u00e4chster Versuch in 16 s (der Server hat die Anmeldung abgelehnt)",
      L"nast\u0119pna pr\u00f3ba za 16 s (po\u0142\u0105czenie nie powiod\u0142o si\u0119)",
  };
  for (const wchar_t* second : lines) {
    SCOPED_TRACE(std::string(second, second + std::wcslen(second)));
    HXReconnectBar* bar = new HXReconnectBar(320, 480);
    bar->SetLines(L"Connection lost \u2014 reconnecting\u2026", second);
    Frames(2);
    const FrameImage f = Read();
    EXPECT_GT(litPixels(f, 0, 320), 100) << "the line is not drawn";
    EXPECT_EQ(litPixels(f, 0, 3), 0) << "cut at the left edge";
    EXPECT_EQ(litPixels(f, 317, 320), 0) << "cut at the right edge";
    bar->Destroy();
    Frame();
  }
}
