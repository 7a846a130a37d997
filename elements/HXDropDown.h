// HXDropDown — chooses one of the items the description lists and sends the
// chosen item's position (one byte) to the server; read-only drop-downs only
// show the server's choice. Built on the combo box widget.
//
// The server's choice arrives on the receive thread; it is kept as data and
// applied to the combo box on the display thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "model/HXData.h"
#include "ui/HXFuncObj.h"
#include "ui/HXWListElement.h"

class HXComboBox;

class HXDropDown : public HXWListElement, public HXFuncObj {
 public:
  HXDropDown(GLWindow* parent, HXELEMENTDATA* element);
  ~HXDropDown() override;

  bool GetReadOnly() const { return readOnly_; }
  const std::vector<std::wstring>& GetItems() const { return items_; }
  // The combo box (display thread, or the window lock held), null without items.
  HXComboBox* GetCombo() const { return combo_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 private:
  static void _on_user_select(int index, void* user);

  HXData* data_ = nullptr;
  bool readOnly_ = false;
  std::vector<std::wstring> items_;
  std::atomic<int> serverIndex_{-1};  // the last choice the server reported
  std::atomic<bool> serverChanged_{false};
  HXComboBox* combo_ = nullptr;
};
