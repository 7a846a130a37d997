// HXCamera — a camera row: the live picture of the stream its parameter names,
// over the whole row, scaled to the row's width with the picture's own aspect.
//
// While the stream opens (on a worker, see HXCameraStream) a turning indicator
// shows; when it cannot be opened, or the parameter names no stream, a line of
// text says so. In demo mode the row plays the clip shipped with the program.
//
// All cameras turn together when the display turns (RotateVideo), and the
// program waits for closing streams on shutdown (WaitVideo).
//
// Threads: the element lives on the display thread like every window. It reads
// its stream's progress each frame; the worker never writes into it.
// RotateVideo may be called from any thread (the class-wide turn is under a
// lock), WaitVideo from any thread but the display thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "elements/HXCameraSource.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "ui/HXFuncObj.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWListElement.h"

class GLVideo;
class HXCameraFull;
class HXCameraStream;

// A click or Return on the playing picture shows it over the whole stage with
// its sound (HXCameraFull); in the row the picture is always silent.
class HXCamera : public HXWListElement, public HXFuncObj, public HXKeyControl {
 public:
  enum State { kOpening = 0, kPlaying = 1, kFailed = -1, kNoLocation = -2 };

  static constexpr int kLoadTimeOutMs = 120000;
  static constexpr const char* kFailedText = "Failed connection to camera";
  static constexpr const char* kNoLocationText = "Unable to retrive url from server";
  static constexpr const char* kUnknownText = "Unknown error occurred";
  // The indicator turns by this step (clockwise) at most every kWaitStepMs.
  static constexpr float kWaitStepDeg = -11.25f;
  static constexpr uint32_t kWaitStepMs = 125;
  // How long WaitVideo waits for closing streams.
  static constexpr int kWaitVideoMs = 5000;

  HXCamera(GLWindow* parent, HXELEMENTDATA* element);
  ~HXCamera() override;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) override;

  // HXKeyControl: the ring reaches a playing picture; Return opens it.
  bool KeyFocusable() override { return state_.load() == kPlaying; }
  bool KeyActivate(bool down, bool repeat) override;

  // Shows the playing picture over the whole stage; false when it is not
  // playing or already shows there.
  bool OpenFullStage();
  // The full-stage view while it shows, else null.
  HXCameraFull* GetFullStage() const { return full_; }
  const std::wstring& GetName() const { return name_; }
  // The playing stream's video (null unless playing): what it plays and hears.
  GLVideo* GetVideo() const;

  int GetState() const { return state_.load(); }
  const HXCameraSource& GetSource() const { return source_; }
  // Display thread: the text shown in states -1 and -2, the indicator's angle,
  // the distance the picture moves back when turned a quarter.
  const std::string& GetMessage() const { return message_; }
  float GetWaitAngle() const { return waitAngle_; }
  float GetFullZoom() const { return fullZoom_; }
  // Where the playing picture lies in the row, its pixels (empty before it plays).
  GLRect PictureRect() const;
  // Frames of the stream uploaded so far (0 when none plays).
  uint64_t GetUploadCount() const;
  // Whether the worker has opened the stream (a row scrolled out of sight
  // plays only once it is drawn).
  bool StreamOpened() const;

  // Turns every camera picture to 0, 90, 180 or 270 degrees (animated).
  static void RotateVideo(int degrees);
  // The current turn of the pictures, in degrees.
  static float GetVideoRot();
  // Waits (at most kWaitVideoMs) until the streams of destroyed cameras have
  // closed; true when none is left.
  static bool WaitVideo();
  // Videos not yet deleted (the cameras alive plus those still closing).
  static int VideoCount();

  // Test-only: a shorter load time-out for the cameras made afterwards.
  static void SetLoadTimeOutForTests(int ms);

 private:
  void beginPlaying(GLCamera* cam);
  void fail(State state, const char* text);
  void drawIndicator();
  void drawVideo();
  static void _on_full_closed(void* user);

  HXData* data_ = nullptr;  // read once, at construction
  HXCameraSource source_;
  std::shared_ptr<HXCameraStream> stream_;
  std::atomic<int> state_{kOpening};

  // Display thread only.
  float fullZoom_ = 0.0f;
  GLTex wait_;
  float waitAngle_ = 0.0f;
  uint32_t waitStep_ = 0;
  GLText text_;
  bool fontLoaded_ = false;
  std::string message_;
  float messageX_ = 0.0f;
  std::wstring name_;
  HXCameraFull* full_ = nullptr;
  float quad_[20] = {};
  bool restoreQuad_ = false;
};
