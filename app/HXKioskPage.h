// The settings window's kiosk page: kiosk mode on or off, and a new kiosk
// PIN, typed twice on the stage's own PIN form and keyboard once the window
// is saved. Kiosk mode turns on only with a PIN set: ticked without one, the
// PIN is asked for first. Saved as the "kiosk" element of settings.xml; the
// lock applies at once (full screen and the wall distance at the next start).
#pragma once

#include <memory>

class HXSettingsPage;

std::unique_ptr<HXSettingsPage> hx_kiosk_make_page();
// Whether the form for a new PIN is open (display thread).
bool hx_kiosk_page_asking();
// The form for a new PIN goes, nothing stored (display thread).
void hx_kiosk_page_cancel();
