// HXLogIn — the login window: entry name, server address, user and password
// fields, favourite / save-settings / save-password boxes, a "connect" button,
// and two title-bar keys that page through the saved logins or start a new one.
// It loads "login.xml" when created and writes it back, sorted, when destroyed
// (only when something changed); passwords go to the credential store, never
// into the file. Connecting is left to the connect event.
#pragma once

#include <string>

#include "app/HXLogInList.h"
#include "gl/GLText.h"
#include "ui/HXWinBase.h"

class HXEdit;
class HXCheckBox;
class HXLRPlus;
class HXButton;

class HXLogIn : public HXWinBase {
 public:
  typedef void (*ConnectEvent)(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void* context);
  enum Field { kName, kAddress, kUser, kPassword, kFieldCount };

  HXLogIn(long width, long height, long left, long top, GLWindow* parent);
  ~HXLogIn() override;

  void SetConnectEvent(ConnectEvent fn, void* context) {
    m_connect = fn;
    m_connectCtx = context;
  }
  // Calls the connect event with the user, password and address as typed.
  void Connect();
  // Null before creation; for tests and tools.
  HXEdit* GetField(int i) const { return i >= 0 && i < kFieldCount ? m_fields[i] : nullptr; }
  HXCheckBox* GetFavouriteBox() const { return m_fav; }
  HXCheckBox* GetSaveSettingsBox() const { return m_saveSettings; }
  HXCheckBox* GetSavePswBox() const { return m_savePsw; }
  HXButton* GetConnectButton() const { return m_connectBtn; }
  HXLRPlus* GetPrevKey() const { return m_prev; }
  HXLRPlus* GetNextKey() const { return m_next; }
  // Where a field's label and the password note are drawn, in the window's
  // pixels (from its top-left corner): the line box of their text, from an
  // em above the baseline to the descenders. For tests and tools.
  GLRect GetLabelRect(int field) const;
  GLRect GetNoteRect() const;
  bool IsReady() const { return m_ready; }
  // The line below the connect button saying a saved password will not be
  // kept (no keyring answers and no password file was chosen).
  void SetPasswordNote(bool shown) { m_noteShown = shown; }
  bool PasswordNoteShown() const { return m_noteShown; }
  static const char* const kPasswordNote;  // English: the message id
  // Puts the keyboard focus in a field (display thread).
  void FocusField(int field);
  // Before the window is created: it opens on the saved login of that
  // address and user (when there is one), the focus in its password field.
  void OpenOnSaved(const std::wstring& local, const std::wstring& user) {
    m_openLocal = local;
    m_openUser = user;
    m_openOnSaved = true;
  }
  // A saved password read from the credential store after the window opened
  // (the store answers on its own thread): kept in the entry and shown when
  // that entry is on screen and its password field is still empty.
  void OnStoredPassword(const std::wstring& local, const std::wstring& user, const std::wstring& psw);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDestroy(GLWindow* sender) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  void askStoredPasswords(const std::vector<HXLoginEntry>& entries);
  void readForm();  // widgets -> list model form
  void showForm();  // list model form, keys, title -> widgets
  void onFieldKey(int field, unsigned long code);
  void onBox(HXCheckBox* box, bool byMouse);
  void onTitleKey(HXLRPlus* key);
  // Gives the keyboard focus back to a field when nothing holds it and no
  // other window covers this one (a notice just closed, a retry enabled it).
  void restoreFocus();
  bool coveredByAnotherWindow();

  static void fieldKeyDown(GLWindow* w, unsigned long code, const char*, const wchar_t*, long, void* self);
  static void fieldMouseDown(GLWindow* w, vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* self);
  static void fieldTouchDown(GLWindow* w, long, const BiInt&, long, void* self);
  static void boxMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON, const BiInt&, long, void* self);
  static void boxTouch(GLWindow* w, long, const BiInt&, void* self);
  static void keyMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self);
  static void keyTouch(GLWindow* w, long, const BiInt&, void* self);
  static void connectMouse(GLWindow* w, vKEY_MOUSE::vMBUTTON b, const BiInt&, long, void* self);
  static void connectTouch(GLWindow* w, long, const BiInt&, void* self);

  HXLogInList m_list;
  HXEdit* m_fields[kFieldCount] = {};
  int m_focusField = kName;
  bool m_hadFocus = false;  // a field had the focus (m_focusField names it)
  HXCheckBox* m_fav = nullptr;
  HXCheckBox* m_saveSettings = nullptr;
  HXCheckBox* m_savePsw = nullptr;
  HXLRPlus* m_prev = nullptr;
  HXLRPlus* m_next = nullptr;
  HXButton* m_connectBtn = nullptr;
  GLText m_labels[kFieldCount];
  float m_labelX[kFieldCount] = {}, m_labelY[kFieldCount] = {};
  GLRect m_labelRect[kFieldCount] = {};
  GLRect m_noteRect;
  bool m_labelsLoaded = false;
  bool m_noteShown = false;
  GLText m_noteText;  // the note's own size: it may be smaller than the labels'
  bool m_noteLoaded = false;
  float m_noteY = 0;
  bool m_ready = false;
  bool m_openOnSaved = false;
  std::wstring m_openLocal, m_openUser;
  ConnectEvent m_connect = nullptr;
  void* m_connectCtx = nullptr;
};
