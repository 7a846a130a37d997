// The RGB lamp: the colour arithmetic, and the element in a real window driven
// by injected pointer events: what each gesture sends, the presets shared by
// every lamp, the switch with and without its own parameter, and how server
// colours are shown.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <limits>

#include "LampScene.h"
#include "elements/HXRGB.h"
#include "elements/HXRGBColor.h"
#include "elements/HXRGBPreset.h"
#include "elements/HXRGBSaturation.h"
#include "elements/HXRGBSkin.h"
#include "elements/HXRGBHueStrip.h"
#include "elements/HXSlider.h"
#include "elements/HXSwitch.h"
#include "ui/HXKeyNav.h"

namespace {

using lamptest::Bytes;

Bytes B(const VRGBA& c) {
  return Bytes{c.r, c.g, c.b, c.a};
}
VRGBA Hlsa(float h, float l, float s) {
  return hx_hlsa_to_bytes(HXHLSA{h, l, s, 1.0f});
}

// --- colour arithmetic --------------------------------------------------------------

TEST(RgbColour, HlsaToRgbaKnownPoints) {
  struct Case {
    float h, l, s;
    float r, g, b;
  } cases[] = {
      {0, 0.5f, 1, 1, 0, 0},
      {120, 0.5f, 1, 0, 1, 0},
      {240, 0.5f, 1, 0, 0, 1},
      {60, 0.5f, 1, 1, 1, 0},
      {200, 0.3f, 0, 0.3f, 0.3f, 0.3f},  // no saturation: grey at the luminosity
      {0, 1, 0, 1, 1, 1},
      {0, 0, 1, 0, 0, 0},
      {0, 0.75f, 1, 1, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    const float in[4] = {c.h, c.l, c.s, 0.25f};
    float out[4];
    HXRGB::hlsa_to_rgba(in, out);
    EXPECT_NEAR(out[0], c.r, 1e-5);
    EXPECT_NEAR(out[1], c.g, 1e-5);
    EXPECT_NEAR(out[2], c.b, 1e-5);
    EXPECT_EQ(out[3], 0.25f) << "alpha passes through";
  }
}

TEST(RgbColour, BytesSurviveTheRoundTripWithinOneStep) {
  const VRGBA colours[] = {{255, 0, 0, 255},   {12, 200, 77, 255}, {250, 250, 3, 128},   {0, 0, 0, 255},
                           {255, 255, 255, 0}, {1, 2, 3, 4},       {128, 128, 128, 255}, {90, 10, 240, 255}};
  for (const VRGBA& c : colours) {
    SCOPED_TRACE(hx_pack(c));
    const HXHLSA x = hx_rgba_to_hlsa(c);
    EXPECT_GE(x.h, 0.0f);
    EXPECT_LT(x.h, 360.0f);
    const VRGBA back = hx_hlsa_to_bytes(x);
    EXPECT_NEAR(back.r, c.r, 1);
    EXPECT_NEAR(back.g, c.g, 1);
    EXPECT_NEAR(back.b, c.b, 1);
    EXPECT_NEAR(back.a, c.a, 1);
  }
}

TEST(RgbColour, SaturateKeepsHueAndLuminosity) {
  EXPECT_EQ(hx_unpack(hx_saturate(VRGBA{191, 64, 64, 255})).r, 255);  // l 0.5 -> pure red
  // Grey has hue 0: saturated, it is the red of its luminosity (0.39).
  const VRGBA grey = hx_unpack(hx_saturate(VRGBA{100, 100, 100, 255}));
  EXPECT_EQ(Bytes({grey.r, grey.g, grey.b}), Bytes({200, 0, 0}));
}

TEST(RgbColour, NonFiniteInputsGiveBytesWithoutUndefinedBehaviour) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const HXHLSA bad[] = {{nan, 0.5f, 1, 1}, {0, nan, 1, 1}, {0, 0.5f, inf, 1}, {1e30f, 1e30f, -1e30f, nan}};
  for (const HXHLSA& x : bad) (void)hx_hlsa_to_bytes(x);  // UBSan would flag a float-to-int overflow
  const VRGBA c = hx_hlsa_to_bytes(HXHLSA{0, 2.0f, 0, 7.0f});
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.a, 255);
}

// --- the element --------------------------------------------------------------------

class Lamp : public lamptest::Scene {
 protected:
  void OpenLamp(int window = lamptest::kLamp) {
    Open(window);
    lamp_ = Control<HXRGB>();
    ASSERT_NE(lamp_, nullptr);
    ASSERT_NE(lamp_->GetSlider(), nullptr) << "the lamp's skin did not load";
  }
  // The lamp shows a server colour.
  void ServerColour(int sid, const VRGBA& c) {
    Server(sid, B(c));
    Frames(2);
    link_.changes.clear();
  }
  BiInt SliderGrab() {
    HXSlider* s = lamp_->GetSlider();
    return At(s, s->GrabLeft() + s->GrabWidth() / 2);
  }
  BiInt SaturationGrab() {
    HXRGBSaturation* s = lamp_->GetSaturation();
    const int W = s->GetSize().x, cw = hxrgb::GetSkin().W(hxrgb::kSaturationCursor);
    return At(s, static_cast<int>((W - cw) * s->GetValue()) + cw / 2);
  }
  HXRGB* lamp_ = nullptr;
};

TEST_F(Lamp, LuminositySaturationAndHueGesturesSendTheFourColourBytes) {
  OpenLamp();
  ServerColour(lamptest::kLampSid, VRGBA{255, 0, 0, 255});  // hue 0, luminosity 0.5, saturation 1

  // Luminosity: the slider's cursor dragged to three quarters.
  HXSlider* sl = lamp_->GetSlider();
  const int sw = sl->GetSize().x, lx = sw * 3 / 4;
  Drag(SliderGrab(), At(sl, lx));
  const float l = static_cast<float>(lx) / sw;
  ASSERT_EQ(Sent(lamptest::kLampSid).size(), 1u);
  EXPECT_EQ(Sent(lamptest::kLampSid)[0], B(Hlsa(0, l, 1)));

  // Saturation: the bar's cursor dragged from the right end to the middle.
  link_.changes.clear();
  HXRGBSaturation* sat = lamp_->GetSaturation();
  const int bw = sat->GetSize().x;
  Drag(SaturationGrab(), At(sat, bw / 2));
  const float s = static_cast<float>(bw / 2) / bw;
  ASSERT_EQ(Sent(lamptest::kLampSid).size(), 1u);
  EXPECT_EQ(Sent(lamptest::kLampSid)[0], B(Hlsa(0, l, s)));

  // Hue: a press on the strip previews, the release sends.
  link_.changes.clear();
  HXRGBHueStrip* spec = lamp_->GetSpectrum();
  const int W = spec->GetSize().x;
  VRGBA picked;
  ASSERT_TRUE(HXRGBHueStrip::PickAt(W / 3, W, picked));
  Press(At(spec, W / 3));
  EXPECT_TRUE(Sent(lamptest::kLampSid).empty()) << "picking is only a preview";
  Release(At(spec, W / 3));
  const float h = hx_rgba_to_hlsa(picked).h;
  EXPECT_GT(h, 60.0f) << "a third of the way along the strip is not red";
  ASSERT_EQ(Sent(lamptest::kLampSid).size(), 1u);
  EXPECT_EQ(Sent(lamptest::kLampSid)[0], B(Hlsa(h, l, s)));
  EXPECT_EQ(lamp_->GetColor().r, Hlsa(h, l, s).r);
}

TEST_F(Lamp, APickAtTheStripsRightEdgeReadsItsLastColumn) {
  OpenLamp();
  const hxrgb::Skin& skin = hxrgb::GetSkin();
  ASSERT_TRUE(skin.spectrumOk);
  const int bw = skin.spectrumBits.Width(), bpp = skin.spectrumBits.Depth() / 8;
  const unsigned char* last = skin.spectrumBits.Bits() + (bw - 1) * bpp;
  HXRGBHueStrip* spec = lamp_->GetSpectrum();
  const int W = spec->GetSize().x;
  VRGBA c;
  for (int x : {W, W + 5}) {
    ASSERT_TRUE(HXRGBHueStrip::PickAt(x, W, c));
    EXPECT_EQ(Bytes({c.r, c.g, c.b}), Bytes({last[0], last[1], last[2]})) << x;
    EXPECT_EQ(c.a, bpp == 4 ? last[3] : 255);
  }
  ASSERT_TRUE(HXRGBHueStrip::PickAt(-3, W, c));
  EXPECT_EQ(Bytes({c.r, c.g, c.b}),
            Bytes({skin.spectrumBits.Bits()[0], skin.spectrumBits.Bits()[1], skin.spectrumBits.Bits()[2]}));

  // Through the pointer: hit tests include the right edge.
  ServerColour(lamptest::kLampSid, VRGBA{0, 0, 255, 255});
  const GLRect r = spec->GetScreenRect();
  ClickAt(BiInt(r.right, (r.top + r.bottom) / 2));
  const auto sent = Sent(lamptest::kLampSid);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_TRUE(HXRGBHueStrip::PickAt(W, W, c));
  EXPECT_EQ(sent[0], B(Hlsa(hx_rgba_to_hlsa(c).h, 0.5f, 1)));
}

TEST_F(Lamp, ALongPressSavesIntoThePresetAndAShortOneAppliesIt) {
  OpenLamp();
  ServerColour(lamptest::kLampSid, VRGBA{0, 255, 0, 255});
  HXRGBPreset* p3 = lamp_->GetPreset(3);
  ASSERT_NE(p3, nullptr);

  // Held for more than a second: the lamp's colour goes into preset 3.
  Press(At(p3, 16, 16));
  clock_.Advance(HXRGBPreset::kLongPressMs + 1);
  Release(At(p3, 16, 16));
  ASSERT_EQ(Sent(10004).size(), 1u);
  EXPECT_EQ(Sent(10004)[0], B(VRGBA{0, 255, 0, 255}));
  EXPECT_TRUE(Sent(lamptest::kLampSid).empty());

  // Exactly a second is still a click: it applies the preset to the lamp.
  ServerColour(lamptest::kLampSid, VRGBA{255, 0, 0, 255});
  Press(At(p3, 16, 16));
  clock_.Advance(HXRGBPreset::kLongPressMs);
  Release(At(p3, 16, 16));
  EXPECT_TRUE(Sent(10004).empty());
  ASSERT_EQ(Sent(lamptest::kLampSid).size(), 1u);
  const VRGBA applied = hx_hlsa_to_bytes(hx_rgba_to_hlsa(VRGBA{0, 255, 0, 255}));
  EXPECT_EQ(Sent(lamptest::kLampSid)[0], B(applied));
  EXPECT_NEAR(lamp_->GetSlider()->GetValue(), 0.5f, 1e-3);

  // A preset the server filled applies its colour; an empty one does nothing.
  link_.changes.clear();
  Server(10006, Bytes{10, 20, 200, 255});
  ClickAt(At(lamp_->GetPreset(5), 16, 16));
  ASSERT_EQ(Sent(lamptest::kLampSid).size(), 1u);
  EXPECT_EQ(Sent(lamptest::kLampSid)[0], B(hx_hlsa_to_bytes(hx_rgba_to_hlsa(VRGBA{10, 20, 200, 255}))));
  link_.changes.clear();
  ClickAt(At(lamp_->GetPreset(11), 16, 16));
  EXPECT_TRUE(link_.changes.empty());
}

TEST_F(Lamp, OnlyThePrimaryButtonsLongPressStoresAPreset) {
  OpenLamp();
  ServerColour(lamptest::kLampSid, VRGBA{0, 255, 0, 255});
  Server(10003, Bytes{200, 10, 10, 255});
  Frame();
  link_.changes.clear();
  HXRGBPreset* p2 = lamp_->GetPreset(2);
  ASSERT_NE(p2, nullptr);
  const BiInt at = At(p2, 16, 16);
  // Another button held for longer than a long press, and a quick one: the
  // shared preset keeps its colour, nothing reaches the server.
  for (vKEY_MOUSE::vMBUTTON b : {vKEY_MOUSE::vMB_SECONDARY, vKEY_MOUSE::vMB_OTHER}) {
    for (int held : {static_cast<int>(HXRGBPreset::kLongPressMs) + 500, 10}) {
      SCOPED_TRACE(held);
      Ev()->_fireMouseDown(b, at, 0);
      clock_.Advance(held);
      Ev()->_fireMouseUp(b, at, 0);
      Frame();
      EXPECT_TRUE(link_.changes.empty()) << "button " << b;
      EXPECT_EQ(Bytes({p2->GetColor().r, p2->GetColor().g, p2->GetColor().b}), Bytes({200, 10, 10}));
    }
  }
  // A primary press after a long pause is still a click, not a save: the
  // press, not the last primary one, starts the time.
  clock_.Advance(5000);
  ClickAt(at);
  EXPECT_TRUE(Sent(10003).empty());
  EXPECT_EQ(Sent(lamptest::kLampSid).size(), 1u) << "the short click applies the preset";
}

TEST_F(Lamp, AnOnOffWithoutSidLeavesTheSwitchInert) {
  OpenLamp(lamptest::kLampBareOnOff);
  ServerColour(lamptest::kPorchSid, VRGBA{0, 0, 0, 255});
  HXSwitch* sw = lamp_->GetSwitch();
  ASSERT_NE(sw, nullptr);
  const bool before = sw->GetValue();
  for (int i = 0; i < 3; ++i) ClickAt(At(sw, sw->GetSize().x / 2));
  Frames(2);
  // Not parameter 0, not the lamp's colour (the switch of a lamp without an
  // on/off would send white): nothing at all.
  EXPECT_TRUE(link_.changes.empty());
  EXPECT_EQ(sw->GetValue(), before);
  EXPECT_EQ(hx_pack(lamp_->GetColor()), hx_pack(VRGBA{0, 0, 0, 255}));
  // The rest of the lamp still works on its own parameter.
  HXSlider* sl = lamp_->GetSlider();
  Drag(SliderGrab(), At(sl, sl->GetSize().x / 2));
  EXPECT_EQ(Sent(lamptest::kPorchSid).size(), 1u);
}

TEST_F(Lamp, TheSwitchWithoutItsOwnParameterTurnsTheLampWhiteOrOff) {
  OpenLamp();
  HXSwitch* sw = lamp_->GetSwitch();
  ASSERT_NE(sw, nullptr);
  EXPECT_FALSE(sw->GetValue()) << "no colour yet: off";
  ClickAt(At(sw, sw->GetSize().x / 2));
  ClickAt(At(sw, sw->GetSize().x / 2));
  ServerColour(lamptest::kLampSid, VRGBA{0, 0, 0, 255});
  EXPECT_FALSE(sw->GetValue());
  ClickAt(At(sw, sw->GetSize().x / 2));
  ClickAt(At(sw, sw->GetSize().x / 2));
  // On, off; and on, off again: off is sent also when the lamp already was off.
  const std::vector<Bytes> sent = Sent(lamptest::kLampSid);
  const Bytes on{255, 255, 255, 255}, off{0, 0, 0, 255};
  EXPECT_EQ(link_.changes.size(), 2u);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], on);
  EXPECT_EQ(sent[1], off);
}

TEST_F(Lamp, TheSwitchOnItsOwnParameterSendsThereAndFollowsIt) {
  OpenLamp(lamptest::kLampSwitch);
  HXSwitch* sw = lamp_->GetSwitch();
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->GetBinding() != nullptr, true);
  ClickAt(At(sw, sw->GetSize().x / 2));
  EXPECT_EQ(Sent(lamptest::kCeilingOnOff), std::vector<Bytes>{Bytes{1}});
  EXPECT_TRUE(Sent(lamptest::kCeilingSid).empty()) << "the colour is left alone";
  ServerByte(lamptest::kCeilingOnOff, 0);
  Frame();
  EXPECT_FALSE(sw->GetValue());
  // A colour from the server does not move a switch that has its own parameter.
  ServerColour(lamptest::kCeilingSid, VRGBA{255, 255, 0, 255});
  EXPECT_FALSE(sw->GetValue());
}

TEST_F(Lamp, ServerColoursAreShown) {
  OpenLamp();
  struct Case {
    VRGBA c;
    bool on;
  } cases[] = {{{0, 0, 255, 255}, true}, {{0, 0, 0, 255}, false}, {{0, 0, 0, 0}, true}, {{64, 128, 64, 255}, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(hx_pack(k.c));
    ServerColour(lamptest::kLampSid, k.c);
    const HXHLSA x = hx_rgba_to_hlsa(k.c);
    EXPECT_EQ(lamp_->GetSwitch()->GetValue(), k.on);
    EXPECT_NEAR(lamp_->GetSlider()->GetValue(), x.l, 1e-5);
    EXPECT_NEAR(lamp_->GetSaturation()->GetValue(), x.s, 1e-5);
    EXPECT_EQ(hx_pack(lamp_->GetColor()), hx_pack(k.c));
  }
  // Blue on the screen: the saturation bar's right end.
  ServerColour(lamptest::kLampSid, VRGBA{0, 0, 255, 255});
  const FrameImage f = Read();
  const GLRect r = lamp_->GetSaturation()->GetScreenRect();
  const uint8_t* p = f.At(r.right - 2, r.top + 4);
  ASSERT_NE(p, nullptr);
  EXPECT_LT(p[0], 60);
  EXPECT_LT(p[1], 60);
  EXPECT_GT(p[2], 180);
  // Too short: ignored.
  Server(lamptest::kLampSid, Bytes{1, 2, 3});
  Frame();
  EXPECT_EQ(hx_pack(lamp_->GetColor()), hx_pack(VRGBA{0, 0, 255, 255}));
}

TEST_F(Lamp, AServerColourDoesNotMoveTheCursorTheUserHolds) {
  OpenLamp();
  ServerColour(lamptest::kLampSid, VRGBA{255, 0, 0, 255});
  HXRGBSaturation* sat = lamp_->GetSaturation();
  const int bw = sat->GetSize().x;
  Press(SaturationGrab());
  Move(At(sat, bw / 2));
  const VRGBA grey{128, 128, 128, 255};  // saturation 0
  Server(lamptest::kLampSid, B(grey));
  Frames(2);
  const float s = static_cast<float>(bw / 2) / bw;
  EXPECT_NEAR(sat->GetValue(), s, 1e-5);
  Release(At(sat, bw / 2));
  const HXHLSA x = hx_rgba_to_hlsa(grey);
  EXPECT_EQ(Sent(lamptest::kLampSid), std::vector<Bytes>{B(Hlsa(x.h, x.l, s))}) << "the user's saturation is sent";
}

}  // namespace

// A preset place without a parameter (a description that gives the lamp no
// presets) and without a colour is empty: the keyboard's Tab passes over it;
// once it holds a colour it is a stop. The lamp's own presets are bound.
TEST_F(Lamp, EmptyPresetPlacesAreNoTabStops) {
  OpenLamp();
  auto* place = new HXRGBPreset(20, 20, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, lamp_);
  Frames(2);
  auto tabStops = [&] {
    std::set<GLWindow*> seen;
    for (int i = 0; i < 80; ++i) {
      hxkeynav::KeyDown(48, L"\t", 0);
      hxkeynav::KeyUp(48, L"\t", 0);
      Frames(1);
      if (GLWindow* f = hxkeynav::Focused()) seen.insert(f);
    }
    return seen;
  };
  const std::set<GLWindow*> before = tabStops();
  EXPECT_EQ(before.count(place), 0u) << "an empty place took the focus";
  EXPECT_EQ(before.count(lamp_->GetPreset(3)), 1u) << "a bound preset is a stop";
  const VRGBA red{255, 0, 0, 255};
  place->SetColorPreset(&red);
  EXPECT_EQ(tabStops().count(place), 1u) << "a place with a colour is a stop";
}
