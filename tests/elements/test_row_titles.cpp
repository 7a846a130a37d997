// Row titles and the controls beside them, on the 320 × 480 stage and (in
// elements_big_tests) on the tall panel's 480 × 800 stage: a title never reaches
// its control (a long one is cut and ends in "\u2026"), and the pictures of the
// shutter and the thermostat keep clear of each other and of the value text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DescriptionScene.h"
#include "elements/HXShutter.h"
#include "elements/HXStepper.h"

namespace {

#if OXA_STAGE_HEIGHT > 640
#define RowTitles RowTitlesTall
#endif

class RowTitles : public elementtest::DescriptionScene {
 protected:
  RowTitles() : DescriptionScene("titles.xml") {}
  void SetUp() override {
    DescriptionScene::SetUp();
    if (HasFatalFailure()) return;
    OpenWindow(100);
  }
  HXWElement* Row(int i) { return win_->GetList()->GetRow(i); }

  // Columns of a control's screen rectangle where it draws anything: the frame
  // with the control compared with the frame without it.
  std::vector<bool> InkColumns(GLWindow* control) {
    const GLRect r = control->GetScreenRect();
    Frame();
    const FrameImage with = Read();
    control->SetVisible(false);
    Frame();
    const FrameImage without = Read();
    control->SetVisible(true);
    Frame();
    std::vector<bool> ink(static_cast<size_t>(r.right - r.left), false);
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t *p = with.At(x, y), *q = without.At(x, y);
        if (p && q && (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) > 60)
          ink[static_cast<size_t>(x - r.left)] = true;
      }
    return ink;
  }
  struct Run {
    int begin, end;  // columns [begin, end)
  };
  static std::vector<Run> Runs(const std::vector<bool>& ink) {
    std::vector<Run> out;
    for (int x = 0; x < static_cast<int>(ink.size()); ++x) {
      if (!ink[static_cast<size_t>(x)]) continue;
      if (!out.empty() && out.back().end == x)
        ++out.back().end;
      else
        out.push_back(Run{x, x + 1});
    }
    return out;
  }
};

TEST_F(RowTitles, ATitleEndsBeforeItsControlAndALongOneIsCut) {
  struct Case {
    int row;
    const wchar_t* title;
    bool cut;
  } cases[] = {
      {1, L"Heating programme of the whole ground floor", true},
      {2, L"A switch whose title is far too long for its row", true},
      {5, L"Lamp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    HXWElement* row = Row(c.row);
    ASSERT_NE(row->GetControl(), nullptr);
    const std::wstring shown = row->GetShownTitle();
    if (c.cut) {
      ASSERT_GT(shown.size(), 1u);
      EXPECT_EQ(shown.back(), L'\u2026');
      EXPECT_EQ(std::wstring(c.title).compare(0, shown.size() - 1, shown, 0, shown.size() - 1), 0)
          << "the start of the title is kept";
    } else {
      EXPECT_EQ(shown, c.title);
    }
  }
  // Every row: the title as drawn ends a gap before the control.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    HXWElement* row = Row(i);
    const int controlLeft = row->GetControl()->GetScreenRect().left - row->GetScreenRect().left;
    EXPECT_LT(row->GetTitleRight() + 2, controlLeft);
  }
}

// On the screen: with the drop-down hidden, no white title pixel lies where it
// would be drawn ("Active scene" used to run under it).
TEST_F(RowTitles, NoTitlePixelUnderTheDropDown) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    GLWindow* control = Row(i)->GetControl();
    const GLRect r = control->GetScreenRect();
    control->SetVisible(false);
    Frame();
    const FrameImage f = Read();
    control->SetVisible(true);
    int white = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint8_t* p = f.At(x, y);
        if (p && p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
      }
    EXPECT_EQ(white, 0);
  }
}

TEST_F(RowTitles, ShutterPicturesKeepApart) {
  HXShutter* shutter = dynamic_cast<HXShutter*>(Row(3)->GetControl());
  ASSERT_NE(shutter, nullptr);
  const std::vector<Run> runs = Runs(InkColumns(shutter));
  ASSERT_EQ(runs.size(), 3u) << "down, stop and up, each apart";
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_GE(runs[i].begin - runs[i - 1].end, 4) << i;
}

TEST_F(RowTitles, ThermostatTextKeepsClearOfItsKeys) {
  HXThermo* thermo = dynamic_cast<HXThermo*>(Row(4)->GetControl());
  ASSERT_NE(thermo, nullptr);
  for (float v : {21.5f, -8.5f, 88.5f}) {
    SCOPED_TRACE(v);
    HXData::DispatchServerValue(705, &v, 4);
    const std::vector<Run> runs = Runs(InkColumns(thermo));
    ASSERT_GE(runs.size(), 3u) << "minus key, text, plus key";
    EXPECT_GE(runs[1].begin - runs[0].end, 4) << "text against the minus key";
    const size_t n = runs.size();
    EXPECT_GE(runs[n - 1].begin - runs[n - 2].end, 4) << "text against the plus key";
  }
}

}  // namespace
