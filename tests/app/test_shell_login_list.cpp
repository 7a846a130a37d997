// The saved-logins list behind the login window: what is shown, paging,
// favourite and save boxes, and what is written back on close.
#include <gtest/gtest.h>

#include "app/HXLogInList.h"

namespace {

// Drives the saved-logins list without a window. Load fills it; a test then edits Form() directly
// and reports the edit through OnFieldKey or OnBoxClick, or pages with OnPrev and OnNextKey.
// Finish comes before ListChanged and Entries are checked, so the form still on show is counted
// too. Index -1 stands for a new login that is not in the list yet.
HXLoginEntry entry(const wchar_t* name, bool fav = false, bool settings = true, bool psw = true) {
  HXLoginEntry e;
  e.name = name;
  e.local = std::wstring(L"host-") + name;
  e.user = std::wstring(L"user-") + name;
  e.psw = std::wstring(L"pw-") + name;
  e.favorite = fav;
  e.save_settings = settings;
  e.save_psw = psw;
  return e;
}

// Replaces the field's whole text through the member pointer, then calls OnFieldKey, because
// writing to the form alone tells the list nothing.
void typeInto(HXLogInList& l, std::wstring HXLogInForm::*field, const std::wstring& text) {
  l.Form().*field = text;
  l.OnFieldKey();
}

// Empties the four text fields but leaves the boxes alone, so an entry still marked as favourite
// must also count as cleared.
void clearAll(HXLogInList& l) {
  for (auto f : {&HXLogInForm::name, &HXLogInForm::local, &HXLogInForm::user, &HXLogInForm::psw}) typeInto(l, f, L"");
}

}  // namespace

TEST(ShellLoginList, NoFileGivesEmptyFormWithSaveBoxes) {
  HXLogInList l;
  l.Load({});
  EXPECT_TRUE(l.Form().Empty());
  EXPECT_TRUE(l.Form().save_settings);
  EXPECT_TRUE(l.Form().save_psw);
  EXPECT_FALSE(l.PrevVisible());
  EXPECT_EQ(l.NextKey(), HXLogInList::kPlus);
  EXPECT_EQ(l.Title(), L"LOGIN");
  l.Finish();
  EXPECT_FALSE(l.ListChanged());  // nothing typed: the file is left alone
}

TEST(ShellLoginList, ShowsFirstFavouriteAndHidesUnsavedFields) {
  HXLogInList l;
  // Both b and c are favourites, and b at index 1 wins. Its save_psw is true while save_settings
  // is false, so the password must stay hidden on account of the settings box alone.
  l.Load({entry(L"a"), entry(L"b", true, false), entry(L"c", true)});
  EXPECT_EQ(l.CurrentIndex(), 1);
  EXPECT_EQ(l.Title(), L"b");
  EXPECT_EQ(l.Form().local, L"host-b");
  EXPECT_EQ(l.Form().user, L"");  // saved without its settings
  EXPECT_EQ(l.Form().psw, L"");
  EXPECT_FALSE(l.Form().save_psw_enabled);
  EXPECT_TRUE(l.PrevVisible());
  EXPECT_EQ(l.NextKey(), HXLogInList::kRightArrow);
}

TEST(ShellLoginList, PagingThroughEntriesAndNew) {
  HXLogInList l;
  l.Load({entry(L"a"), entry(L"b"), entry(L"c")});
  struct Step {
    bool prev;  // else the next/plus key
    int index;  // -1: new login
    bool prevVisible;
    int nextKey;
    const wchar_t* title;
  };
  // The rows share one list, so each starts where the one before ended: next from index 2 gives
  // -1, and prev from there returns to 2, the last entry.
  const Step steps[] = {
      {false, 1, true, HXLogInList::kRightArrow, L"b"},
      {false, 2, true, HXLogInList::kPlus, L"c"},
      {false, -1, true, HXLogInList::kPlus, L"LOGIN"},  // plus: a new login
      {true, 2, true, HXLogInList::kPlus, L"c"},
      {true, 1, true, HXLogInList::kRightArrow, L"b"},
      {true, 0, false, HXLogInList::kRightArrow, L"a"},
      {true, 0, false, HXLogInList::kRightArrow, L"a"},  // not below the first
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.prev)
      l.OnPrev();
    else
      l.OnNextKey();
    EXPECT_EQ(l.CurrentIndex(), s.index) << "step " << n;
    EXPECT_EQ(l.PrevVisible(), s.prevVisible) << "step " << n;
    EXPECT_EQ(l.NextKey(), s.nextKey) << "step " << n;
    EXPECT_EQ(l.Title(), s.title) << "step " << n;
    ++n;
  }
  // The new form was opened and left blank, so it must not become a fourth entry.
  EXPECT_EQ(l.Size(), 3u);
}

TEST(ShellLoginList, NewLoginTypedAndPagedAwayIsAppended) {
  HXLogInList l;
  l.Load({entry(L"a")});
  l.OnNextKey();  // plus: new form
  typeInto(l, &HXLogInForm::name, L"home");
  typeInto(l, &HXLogInForm::local, L"10.0.0.2");
  // Paging away is what appends the typed login: the size is already 2 before Finish runs.
  l.OnPrev();
  ASSERT_EQ(l.Size(), 2u);
  l.Finish();
  ASSERT_TRUE(l.ListChanged());
  EXPECT_EQ(l.Entries()[1].name, L"home");
  EXPECT_EQ(l.Entries()[1].local, L"10.0.0.2");
}

TEST(ShellLoginList, RemovedEntryThenPlusThenNewLoginIsSaved) {
  HXLogInList l;
  l.Load({entry(L"only")});
  clearAll(l);
  l.OnNextKey();  // plus: the cleared entry is removed, the form stays empty
  EXPECT_EQ(l.Size(), 0u);
  EXPECT_EQ(l.CurrentIndex(), -1);
  // The list is now empty, so this text must become a new entry instead of going to the removed
  // one's old index 0.
  typeInto(l, &HXLogInForm::name, L"fresh");
  typeInto(l, &HXLogInForm::local, L"192.168.1.9");
  l.Finish();
  ASSERT_EQ(l.Entries().size(), 1u);
  EXPECT_EQ(l.Entries()[0].name, L"fresh");
}

TEST(ShellLoginList, ClearingTheOnlyEntryEmptiesTheList) {
  HXLogInList l;
  l.Load({entry(L"only", true)});
  clearAll(l);
  l.Finish();
  EXPECT_TRUE(l.ListChanged());
  EXPECT_TRUE(l.Entries().empty());
}

TEST(ShellLoginList, SaveSettingsBoxControlsSavePassword) {
  HXLogInList l;
  l.Load({entry(L"a")});
  // The form has to hold the box's new state before OnBoxClick is called with the box that
  // changed.
  l.Form().save_settings = false;
  l.OnBoxClick(HXLogInList::kSaveSettings, true);
  EXPECT_FALSE(l.Form().save_psw);
  EXPECT_FALSE(l.Form().save_psw_enabled);
  l.Form().save_settings = true;
  l.OnBoxClick(HXLogInList::kSaveSettings, true);
  EXPECT_TRUE(l.Form().save_psw_enabled);
  EXPECT_FALSE(l.Form().save_psw);  // enabled again, but left unchecked
  l.Finish();
  EXPECT_FALSE(l.Entries()[0].save_psw);
}

TEST(ShellLoginList, MarkingAnotherFavouriteClearsTheFirst) {
  HXLogInList l;
  l.Load({entry(L"a", true), entry(L"b")});
  l.OnNextKey();  // to b
  l.Form().favorite = true;
  l.OnBoxClick(HXLogInList::kFavourite, true);
  l.Finish();
  // Only one favourite may remain: marking b must clear a, although a is not the entry on show.
  auto e = l.Entries();
  EXPECT_FALSE(e[0].favorite);
  EXPECT_TRUE(e[1].favorite);
}
