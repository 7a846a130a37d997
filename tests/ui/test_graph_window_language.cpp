// The graph window's range choices in the user's language (the window's
// title is the row's name, from the server, and stays as it is).
#include <gtest/gtest.h>

#include "UiScene.h"
#include "ui/HXWGraph.h"
#include "ui/HXWGraphChoice.h"
#include "support/UseLocale.h"

namespace {

class GraphWindowLanguage : public uitest::Scene {
 protected:
  void TearDown() override {
    Scene::TearDown();
    testlocale::Use("C");
  }
};

TEST_F(GraphWindowLanguage, TheChoicesSpeakTheLocalesLanguage) {
  struct Case {
    const char* lang;
    const wchar_t* choices[HXWGraph::kChoices];
  } cases[] = {
      {"C", {L"24 h", L"7 days", L"30 days"}},
      {"de_DE.UTF-8", {L"24 h", L"7 Tage", L"30 Tage"}},
      {"pl_PL.UTF-8", {L"24 godz.", L"7 dni", L"30 dni"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    testlocale::Use(c.lang);
    auto* g = new HXWGraph(L"Kocioł", HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                           HXDEF::hxwindow_tpos);
    Frames(2);
    for (int i = 0; i < HXWGraph::kChoices; ++i) {
      ASSERT_NE(g->GetChoice(i), nullptr);
      EXPECT_EQ(g->GetChoice(i)->GetText(), c.choices[i]);
    }
    EXPECT_EQ(g->GetTitle(), L"Kocioł");
    g->Destroy();
    Frame();
  }
}

}  // namespace
