/*
 * Holds one text with a search cursor, and builds, searches, loads and saves that text. Loading
 * works in local buffers and swaps the result in as the last step, so a failure keeps the earlier
 * text. Searching is stateful: ExtractTAG remembers the last tag and where it stopped, and
 * replacing the text ends that walk.
 */
#include "model/XMLString.h"

#include <cerrno>

#include "model/AtomicFile.h"
#include "model/XMLStringCodec.h"

namespace {
const char kLineEnd[] = "\r\n";
}

void XMLString::replace(std::string text) {
  m_text.swap(text);
  // An offset into the old text means nothing in the new one; -1 makes the next ExtractTAG start
  // at the beginning even for the same name.
  m_pos = -1;
}

void XMLString::Assign(const char* text) {
  replace(text ? std::string(text) : std::string());
}
void XMLString::Assign(const std::string& text) {
  replace(text);
}

bool XMLString::Load(const char* path) {
  if (!path || !*path) return false;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  replace(std::move(bytes));
  return true;
}

bool XMLString::LoadCrypt(const char* path) {
  if (!path || !*path) return false;
  std::string bytes, text;
  if (!ReadOwnFile(path, bytes) || !xmlcodec::Decode(bytes, text)) return false;
  replace(std::move(text));
  return true;
}

OwnFileRead XMLString::CheckCrypt(const std::string& path, std::string& text, std::string* why) {
  std::string bytes;
  const OwnFileRead r = ReadOwnFileChecked(path, bytes, why);
  if (r != OwnFileRead::kOk) return r;
  const char* wrong = bytes.empty()                    ? "it is empty"
                      : !xmlcodec::Decode(bytes, text) ? "it is not in the program's encoded form"
                                                       : nullptr;
  if (!wrong) return OwnFileRead::kOk;
  if (why) *why = wrong;
  return OwnFileRead::kUnreadable;
}

bool XMLString::SaveCrypt(const char* path, int* error) const {
  if (!path || !*path) {
    if (error) *error = EINVAL;
    return false;
  }
  return WriteFileAtomically(path, xmlcodec::Encode(m_text), error);
}

void XMLString::OpenTAG(const char* name) {
  // Appending leaves the cursor valid, since text before it does not move.
  m_text.append("<").append(name ? name : "").append(">").append(kLineEnd);
}

void XMLString::CloseTAG(const char* name) {
  m_text.append("</").append(name ? name : "").append(">").append(kLineEnd);
}

void XMLString::AddTAG(const char* name, const char* value) {
  std::string n = name ? name : "";
  m_text.append("<").append(n).append(">").append(value ? value : "");
  m_text.append("</").append(n).append(">").append(kLineEnd);
}

std::string XMLString::ExtractTAG(const char* name) {
  std::string n = name ? name : "";
  std::string open = "<" + n + ">";
  // With "<a>1</a><a>2</a>", the first call for "a" returns "1" and leaves the cursor at 4, the
  // second finds the tag at 8 and returns "2", the third returns nothing and resets to -1.
  if (open != m_lastTag || m_pos < 0) {
    m_lastTag = open;
    m_pos = 0;
  }
  size_t found = m_text.find(open, static_cast<size_t>(m_pos));
  if (found == std::string::npos) {
    m_pos = -1;
    return std::string();
  }
  m_pos = static_cast<int64_t>(found);
  size_t start = found + open.size();
  size_t close = m_text.find("</" + n + ">", start);
  // An opening tag without its end tag ends the walk just as no match does.
  if (close == std::string::npos) {
    m_pos = -1;
    return std::string();
  }
  // An element with empty content also returns an empty string, but the cursor stays here, so the
  // next call goes on to the following element.
  m_pos = static_cast<int64_t>(close);
  return m_text.substr(start, close - start);
}
