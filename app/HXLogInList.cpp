/*
 * Keeps the saved logins and an editable copy of the one on screen, the form. Load fills the list
 * and show copies an entry into the form; edits stay in the form until a paging call or Finish
 * writes them back through update, append or remove. The current-entry pointer is null while a new
 * login is typed, which is how a later call knows to append. One flag marks unsaved edits of the
 * form, the other that the list differs from what was loaded.
 */
#include "app/HXLogInList.h"

#include "base/VTranslate.h"

#include <algorithm>

#include "base/VUtility.h"

namespace {

bool blank(const std::wstring& s) {
  return VUtility::TrimString(s).empty();
}

}  // namespace

bool HXLogInForm::Empty() const {
  return blank(name) && blank(local) && blank(user) && blank(psw);
}

void HXLogInList::Load(std::vector<HXLoginEntry> entries) {
  m_list.clear();
  m_cur = m_fav = nullptr;
  m_index = 0;
  m_listChanged = m_entryChanged = false;
  // Each entry has its own allocation, so the current and favourite pointers stay valid when the
  // vector grows or an earlier entry is erased.
  for (auto& e : entries) m_list.push_back(std::make_unique<HXLoginEntry>(std::move(e)));

  if (m_list.empty()) {
    m_form = HXLogInForm();
    m_prevVisible = false;
    m_nextKind = kPlus;
    m_title = trw("LOGIN");
    return;
  }
  size_t shown = 0;
  for (size_t i = 0; i < m_list.size(); ++i) {
    if (m_list[i]->favorite) {
      m_fav = m_list[i].get();
      shown = i;
      break;
    }
  }
  show(shown);
}

void HXLogInList::show(size_t index) {
  m_index = index;
  m_cur = m_list[index].get();
  const HXLoginEntry& e = *m_cur;
  m_form.favorite = e.favorite;
  m_form.save_settings = e.save_settings;
  m_form.save_psw = e.save_psw;
  m_form.save_psw_enabled = e.save_settings;
  m_form.name = e.name;
  m_form.local = e.local;
  // An entry saved without its settings shows only its name and address.
  m_form.user = e.save_settings ? e.user : std::wstring();
  m_form.psw = (e.save_settings && e.save_psw) ? e.psw : std::wstring();
  m_prevVisible = index > 0;
  m_nextKind = index + 1 < m_list.size() ? kRightArrow : kPlus;
  const std::wstring t = VUtility::TrimString(e.name);
  m_title = t.empty() ? trw("LOGIN") : t;
}

bool HXLogInList::SetStoredPassword(const std::wstring& local, const std::wstring& user, const std::wstring& psw) {
  bool shown = false;
  for (auto& e : m_list) {
    if (!e->save_psw || !e->psw.empty() || e->local != local || e->user != user) continue;
    // No change flag is set: a password that came from the store is not an edit and does not by
    // itself cause the file to be written. Duplicates of the same address and user each take it.
    e->psw = psw;
    if (e.get() == m_cur && e->save_settings && m_form.psw.empty()) {
      m_form.psw = psw;
      shown = true;
    }
  }
  return shown;
}

void HXLogInList::OnFieldKey() {
  // The list flag stays set until the next Load, while the entry flag is cleared as soon as the
  // form is committed.
  m_listChanged = true;
  m_entryChanged = true;
}

void HXLogInList::setFavourite(HXLoginEntry* e) {
  // One favourite at a time: it is the login the program connects with at start.
  for (auto& other : m_list)
    if (other.get() != e) other->favorite = false;
  e->favorite = true;
  m_fav = e;
}

void HXLogInList::update(HXLoginEntry& e) {
  e.name = m_form.name;
  e.local = m_form.local;
  e.user = m_form.user;
  e.psw = m_form.psw;
  e.save_settings = m_form.save_settings;
  e.save_psw = m_form.save_psw;
  if (m_form.favorite) {
    setFavourite(&e);
  } else {
    e.favorite = false;
    if (m_fav == &e) m_fav = nullptr;
  }
  m_listChanged = true;
}

void HXLogInList::append() {
  m_list.push_back(std::make_unique<HXLoginEntry>());
  update(*m_list.back());
}

void HXLogInList::remove(HXLoginEntry* e) {
  auto it =
      std::find_if(m_list.begin(), m_list.end(), [e](const std::unique_ptr<HXLoginEntry>& p) { return p.get() == e; });
  if (it == m_list.end()) return;
  // Nothing may keep pointing at the removed entry: the next login typed
  // would update it instead of being saved.
  if (m_cur == e) m_cur = nullptr;
  if (m_fav == e) m_fav = nullptr;
  m_list.erase(it);
  m_listChanged = true;
}

void HXLogInList::OnBoxClick(Box box, bool byMouse) {
  m_listChanged = true;
  m_entryChanged = true;
  if (box == kFavourite) {
    // The old favourite gives up its mark even when a new login is on screen; that login becomes
    // the favourite only when append stores it.
    if (m_fav && m_fav != m_cur) m_fav->favorite = false, m_fav = nullptr;
    if (m_cur) {
      if (m_form.favorite) {
        setFavourite(m_cur);
      } else {
        m_cur->favorite = false;
        if (m_fav == m_cur) m_fav = nullptr;
      }
    }
  }
  if (!m_form.save_settings) {
    m_form.save_psw = false;
    m_form.save_psw_enabled = false;
  } else {
    m_form.save_psw_enabled = true;
  }
  // After a touch click the entry keeps its old save flags until the form is committed.
  if (byMouse && m_cur) {
    m_cur->save_settings = m_form.save_settings;
    m_cur->save_psw = m_form.save_psw;
  }
}

// A blank form deletes its entry even if no key was typed. Without a current entry nothing is
// stored here, so the paging methods append a filled form themselves.
void HXLogInList::commit() {
  if (m_cur) {
    if (m_form.Empty())
      remove(m_cur);
    else if (m_entryChanged)
      update(*m_cur);
  }
  m_entryChanged = false;
}

void HXLogInList::OnPrev() {
  commit();
  if (!m_cur && !m_form.Empty()) append();
  if (m_list.empty()) {
    m_prevVisible = false;
    m_nextKind = kPlus;
    return;
  }
  // A new login sits one past the end: with 3 entries its index is 3, so a blank one steps back to
  // 2. If it was filled in, append has made it entry 3 and the step still lands on 2.
  size_t i = m_index > 0 ? m_index - 1 : 0;
  show(std::min(i, m_list.size() - 1));
}

void HXLogInList::OnNextKey() {
  if (m_nextKind == kPlus) {
    commit();
    if (m_form.Empty()) {
      m_title = trw("LOGIN");
      return;
    }
    if (!m_cur) {
      append();
      m_index = m_list.size() - 1;
    }
    // From the last of 3 entries the index goes from 2 to 3, the slot the new login will take.
    m_index = std::min(m_index + 1, m_list.size());
    m_form = HXLogInForm();
    m_cur = nullptr;
    m_title = trw("LOGIN");
    m_prevVisible = m_list.size() != 1;
    m_nextKind = kPlus;
    return;
  }
  commit();
  if (!m_cur && !m_form.Empty()) append();
  if (m_list.empty()) {
    m_prevVisible = false;
    m_nextKind = kPlus;
    return;
  }
  show(std::min(m_index + 1, m_list.size() - 1));
  m_prevVisible = m_list.size() != 1;
}

void HXLogInList::Finish() {
  // Without edits the list stays as it is, so merely opening and closing the window changes
  // nothing.
  if (!m_entryChanged) return;
  if (!m_form.Empty()) {
    if (m_cur)
      update(*m_cur);
    else
      append();
  } else if (m_cur) {
    remove(m_cur);
  }
  m_entryChanged = false;
}

std::vector<HXLoginEntry> HXLogInList::Entries() const {
  std::vector<HXLoginEntry> out;
  out.reserve(m_list.size());
  for (const auto& e : m_list) out.push_back(*e);
  return out;
}

bool HXLogInList::ShowSaved(const std::wstring& local, const std::wstring& user) {
  for (size_t i = 0; i < m_list.size(); ++i) {
    if (m_list[i]->local != local || m_list[i]->user != user) continue;
    commit();
    show(i);
    return true;
  }
  return false;
}

int HXLogInList::CurrentIndex() const {
  return m_cur ? static_cast<int>(m_index) : -1;
}
