// The start decision and the program's lifecycle: the welcome window, the
// automatic login with the favourite saved login, or the login window; the
// background picture under every window; shutdown; suspend and resume for
// platforms that have them; and opening the product page.
#pragma once

class VDisplay;
class GLWindow;

// Called once on the main thread when the GL environment is ready.
void hx_open(VDisplay* display);
void on_welcome_out(GLWindow* window, void* settings);
// The start decision after the welcome window.
void start_interface();
// Shutdown; harmless when called again.
void hx_close();
void hx_background();
void hx_foreground();
void hx_rotate(int angle);
// Opens the product page in the desktop's browser (on the I/O thread) and then
// asks the program to end; when the page cannot be opened, the demo starts.
void launch_browser();

// The background picture: prepared in the display loop's init callback, drawn
// by its per-frame callback under every window (display thread).
void hx_background_prepare();
void hx_background_draw();
// The same picture over the whole window, under a stage that does not fill it
// (a landscape window's bars, or while a new size settles): the stage shows
// the part of it that lies under the stage, so the two meet without a seam.
// GLEnv's backdrop hook (display thread).
struct GLStageGeometry;
void hx_background_window(void* user, int windowWidth, int windowHeight, const GLStageGeometry& stage);

// The user guide "discover OXA" opens, in the resource folder.
extern const char* const kGuidePage;
