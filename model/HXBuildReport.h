// What the description builder dropped or will never show, and why: the
// material of "oxa-cli check" for people who write interface descriptions.
#pragma once

#include <string>
#include <vector>

struct HXBuildNote {
  int row = 0;      // line in the document, 0 when unknown
  std::string tag;  // the object's tag
  bool has_iid = false;
  int iid = 0;
  std::string message;
};

struct HXBuildReport {
  std::string refusal;  // why there is no root (empty when there is one)
  std::vector<HXBuildNote> notes;

  void Add(int row, const std::string& tag, bool has_iid, int iid, const std::string& message) {
    notes.push_back(HXBuildNote{row, tag, has_iid, iid, message});
  }
};
