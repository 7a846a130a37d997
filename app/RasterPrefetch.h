// The pictures of the first screen (the background and the welcome window),
// decoded on a worker thread while the main thread opens the window and the
// GL context is made: start-up then waits for the slower of the two instead
// of their sum. The display thread takes a decoded picture and only uploads
// it; a picture that is not prefetched (or failed) is loaded as before.
#pragma once

#include <string>
#include <vector>

class GLTex;
class VBitmap;

// Starts decoding `names` from `dataDir` (ending in "/"). Once per run.
void hx_prefetch_start(const std::string& dataDir, const std::vector<std::string>& names);
// Moves the decoded picture of `name` into `out`, waiting for the worker when
// it is still decoding it. False when `name` was not prefetched, is already
// taken, or did not decode.
bool hx_prefetch_take(const std::string& name, VBitmap* out);
// Loads picture `name` of `dataDir` into `tex` (display thread): the
// prefetched pixels when there are, else from the file.
bool hx_load_picture(GLTex* tex, const std::string& dataDir, const std::string& name);
// Joins the worker and drops what was not taken (before exit).
void hx_prefetch_stop();

// What the first screen shows.
const std::vector<std::string>& hx_first_screen_pictures();
