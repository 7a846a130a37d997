// The saved-logins list behind the login window, apart from its widgets: which
// entry is shown, paging with the title-bar keys, the favourite, and what is
// written back when the window closes. The window copies its fields and boxes
// into Form() before each call and shows Form(), the keys and the title after.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/LoginFile.h"

struct HXLogInForm {
  std::wstring name, local, user, psw;
  bool favorite = false;
  bool save_settings = true;
  bool save_psw = true;
  bool save_psw_enabled = true;
  // All four texts empty once trimmed.
  bool Empty() const;
};

class HXLogInList {
 public:
  enum Box { kFavourite, kSaveSettings, kSavePsw };
  enum NextKind { kRightArrow = 1, kPlus = 2 };

  // Takes the entries read from the file (file order) and shows the
  // favourite, else the first one; an empty list shows an empty form.
  void Load(std::vector<HXLoginEntry> entries);

  HXLogInForm& Form() { return m_form; }
  const HXLogInForm& Form() const { return m_form; }
  bool PrevVisible() const { return m_prevVisible; }
  int NextKey() const { return m_nextKind; }
  const std::wstring& Title() const { return m_title; }

  // A key typed into one of the fields (other than Tab and Return).
  void OnFieldKey();
  // A click on a box; Form() already holds the box's new state. byMouse:
  // mouse clicks also copy the two save boxes into the shown entry.
  void OnBoxClick(Box box, bool byMouse);
  // The title-bar keys.
  void OnPrev();
  void OnNextKey();  // right arrow or plus, whichever the key shows

  // A saved password that arrived after Load (the store answers late): the
  // entries of that address and user that save a password and have none take
  // it. True when the entry on screen took it and shows its password, so the
  // form's password is now that one.
  bool SetStoredPassword(const std::wstring& local, const std::wstring& user, const std::wstring& psw);

  // The window is closing: keeps what the fields hold. Then, when
  // ListChanged(), Entries() is what the file must hold.
  void Finish();
  bool ListChanged() const { return m_listChanged; }
  std::vector<HXLoginEntry> Entries() const;

  // Shows the saved entry of that address and user, as the paging keys
  // would; false (the form as it was) when none is saved.
  bool ShowSaved(const std::wstring& local, const std::wstring& user);

  // For tests and the window: the entry shown, or -1 for a new login.
  int CurrentIndex() const;
  size_t Size() const { return m_list.size(); }

 private:
  void show(size_t index);
  void commit();                 // step 1 of every paging key
  void update(HXLoginEntry& e);  // fields and boxes into the entry
  void append();                 // a new entry from the fields and boxes
  void remove(HXLoginEntry* e);
  void setFavourite(HXLoginEntry* e);

  std::vector<std::unique_ptr<HXLoginEntry>> m_list;
  HXLoginEntry* m_cur = nullptr;
  HXLoginEntry* m_fav = nullptr;
  size_t m_index = 0;
  bool m_listChanged = false;
  bool m_entryChanged = false;

  HXLogInForm m_form;
  bool m_prevVisible = false;
  int m_nextKind = kPlus;
  std::wstring m_title = L"LOGIN";
};
