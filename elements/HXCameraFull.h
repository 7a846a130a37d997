// HXCameraFull — a camera's picture over the whole stage, with its sound.
//
// A click (or Return) on a playing camera row opens it: the same stream that
// the row plays (never opened a second time) is drawn as large as the stage
// allows with its own aspect, on black, with the camera's name along the
// top, a close mark at the top right and a mute mark at the bottom right.
// Its sound plays while it shows, unless muted; in the row the picture is
// silent again. Escape, the close mark or a click anywhere but on the mute
// mark goes back to the row.
//
// It is a top-level window: it holds the keyboard while it shows (Escape
// closes, M mutes). The row that opened it closes it when it goes itself
// (its window closed, a logout), before the stream is handed away.
//
// Threads: display thread only, like every window.
#pragma once

#include <memory>
#include <string>

#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"

class HXCameraStream;

class HXCameraFull : public GLWindow, public HXKeyScope {
 public:
  // Called once when the view goes (display thread), before it is deleted.
  typedef void (*ClosedEvent)(void* user);

  HXCameraFull(std::shared_ptr<HXCameraStream> stream, const std::wstring& name, ClosedEvent closed, void* user);
  ~HXCameraFull() override;

  // Back to the row: the sound stops, the view is destroyed.
  void Close();
  // The row is going (its stream too): the view goes without a word to it.
  void Detach();
  bool GetMuted() const { return muted_; }
  // The stream has sound that can play (else the mute mark shows it crossed
  // out in grey, whatever the mute state).
  bool SoundAvailable() const { return soundAvailable_; }
  void SetMuted(bool muted);
  // In the view's pixels: the close and mute marks, and the picture.
  GLRect CloseMarkRect() const;
  GLRect MuteMarkRect() const;
  GLRect PictureRect() const;
  const std::wstring& GetName() const { return name_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) override;

  // HXKeyScope
  bool KeyEscape() override;
  bool KeyOwn(unsigned long code, bool down, bool repeat, long mods) override;
  GLRect KeyCloseRect() override { return CloseMarkRect(); }
  void KeyClose() override { Close(); }

 private:
  void shape();
  void shapeMute();
  int markSize() const;

  std::shared_ptr<HXCameraStream> stream_;
  std::wstring name_;
  ClosedEvent closed_;
  void* user_;
  bool closing_ = false;
  bool muted_ = false;
  bool soundAvailable_ = true;
  bool armed_ = false;

  GLObj back_;
  GLObj closeMark_;
  GLObj muteMark_;
  GLText text_;
  bool fontLoaded_ = false;
  // The picture's quad in this view's scene units.
  float quad_[20] = {};
  bool quadSet_ = false;
};
