// XMLString: the tag-notation text of the program's own files (catalogues,
// keyboard layouts, settings, saved logins). Written and searched with plain
// text operations: no attributes, no entities, no escaping.
#pragma once

#include <cstdint>
#include <string>

#include "model/AtomicFile.h"

class XMLString {
 public:
  XMLString() = default;

  void Assign(const char* text);
  void Assign(const std::string& text);

  const char* c_str() const { return m_text.c_str(); }
  std::string GetXMLString() const { return m_text; }
  size_t Length() const { return m_text.size(); }

  // Plain form: the file's bytes become the text. False (text unchanged)
  // for a null or empty path or a file that cannot be read whole.
  bool Load(const char* path);
  bool Load(const std::string& path) { return Load(path.c_str()); }

  // Encoded form: four bytes per text byte, see XMLStringCodec.h.
  // LoadCrypt also refuses a file holding values no writer produces.
  bool LoadCrypt(const char* path);
  bool LoadCrypt(const std::string& path) { return LoadCrypt(path.c_str()); }
  // Replaces the file atomically; false when the new content is not safely
  // on disk (the previous file is then left as it was).
  // One of the program's own encoded files, checked before use: missing,
  // unreadable (why: empty, not in the encoded form, or what
  // ReadOwnFileChecked found), or read with its text decoded into `text`.
  static OwnFileRead CheckCrypt(const std::string& path, std::string& text, std::string* why);
  // error, when given: the errno of a failed save.
  bool SaveCrypt(const char* path, int* error = nullptr) const;
  bool SaveCrypt(const std::string& path, int* error = nullptr) const { return SaveCrypt(path.c_str(), error); }

  void OpenTAG(const char* name);
  void OpenTAG(const std::string& name) { OpenTAG(name.c_str()); }
  void CloseTAG(const char* name);
  void CloseTAG(const std::string& name) { CloseTAG(name.c_str()); }
  void AddTAG(const char* name, const char* value);
  void AddTAG(const std::string& name, const std::string& value) { AddTAG(name.c_str(), value.c_str()); }

  // The content of the next element called name. Repeating the same name
  // walks the elements one by one (an empty result ends the walk and the
  // next call starts over); another name restarts at the beginning.
  std::string ExtractTAG(const char* name);
  std::string ExtractTAG(const std::string& name) { return ExtractTAG(name.c_str()); }

 private:
  void replace(std::string text);

  std::string m_text;
  std::string m_lastTag;
  int64_t m_pos = -1;
};
