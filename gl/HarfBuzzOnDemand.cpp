// The HarfBuzz calls the text shaper makes, resolved in the library the first
// time one is made. Lines of simple text (Latin, no bidi) are laid out without
// HarfBuzz, so a program that never shows anything else never loads it, nor
// what it loads with it (GLib, PCRE2, Graphite): most of a megabyte of
// resident memory. Where the library cannot be loaded the shaper gets no
// font and no buffer (as for a face HarfBuzz cannot read): those runs stay
// empty, the rest of the text shows.
#include <dlfcn.h>
#include <hb-ft.h>
#include <hb.h>

namespace {

struct HarfBuzz {
#define OXA_HB_CALLS(X)                 \
  X(hb_buffer_add_utf32)                \
  X(hb_buffer_clear_contents)           \
  X(hb_buffer_create)                   \
  X(hb_buffer_destroy)                  \
  X(hb_buffer_get_glyph_infos)          \
  X(hb_buffer_get_glyph_positions)      \
  X(hb_buffer_guess_segment_properties) \
  X(hb_buffer_set_direction)            \
  X(hb_buffer_set_flags)                \
  X(hb_buffer_set_script)               \
  X(hb_font_destroy)                    \
  X(hb_font_get_glyph_h_advance)        \
  X(hb_ft_font_create_referenced)       \
  X(hb_ft_font_set_load_flags)          \
  X(hb_shape)                           \
  X(hb_unicode_funcs_get_default)       \
  X(hb_unicode_script)
#define OXA_HB_MEMBER(name) decltype(&::name) name = nullptr;
  OXA_HB_CALLS(OXA_HB_MEMBER)
#undef OXA_HB_MEMBER
  bool ok = false;

  HarfBuzz() {
    void* lib = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    bool all = true;
#define OXA_HB_LOOKUP(name)                                      \
  name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
  all = all && name != nullptr;
    OXA_HB_CALLS(OXA_HB_LOOKUP)
#undef OXA_HB_LOOKUP
    ok = all;  // the library stays loaded for the run
  }
};

const HarfBuzz& hb() {
  static const HarfBuzz table;  // thread-safe first use
  return table;
}

}  // namespace

extern "C" {

void hb_buffer_add_utf32(hb_buffer_t* buffer, const uint32_t* text, int text_length, unsigned int item_offset,
                         int item_length) {
  if (hb().ok && buffer) hb().hb_buffer_add_utf32(buffer, text, text_length, item_offset, item_length);
}

void hb_buffer_clear_contents(hb_buffer_t* buffer) {
  if (hb().ok && buffer) hb().hb_buffer_clear_contents(buffer);
}

hb_buffer_t* hb_buffer_create(void) {
  return hb().ok ? hb().hb_buffer_create() : nullptr;
}

void hb_buffer_destroy(hb_buffer_t* buffer) {
  if (hb().ok && buffer) hb().hb_buffer_destroy(buffer);
}

hb_glyph_info_t* hb_buffer_get_glyph_infos(hb_buffer_t* buffer, unsigned int* length) {
  if (hb().ok && buffer) return hb().hb_buffer_get_glyph_infos(buffer, length);
  if (length) *length = 0;
  return nullptr;
}

hb_glyph_position_t* hb_buffer_get_glyph_positions(hb_buffer_t* buffer, unsigned int* length) {
  if (hb().ok && buffer) return hb().hb_buffer_get_glyph_positions(buffer, length);
  if (length) *length = 0;
  return nullptr;
}

void hb_buffer_guess_segment_properties(hb_buffer_t* buffer) {
  if (hb().ok && buffer) hb().hb_buffer_guess_segment_properties(buffer);
}

void hb_buffer_set_direction(hb_buffer_t* buffer, hb_direction_t direction) {
  if (hb().ok && buffer) hb().hb_buffer_set_direction(buffer, direction);
}

void hb_buffer_set_flags(hb_buffer_t* buffer, hb_buffer_flags_t flags) {
  if (hb().ok && buffer) hb().hb_buffer_set_flags(buffer, flags);
}

void hb_buffer_set_script(hb_buffer_t* buffer, hb_script_t script) {
  if (hb().ok && buffer) hb().hb_buffer_set_script(buffer, script);
}

void hb_font_destroy(hb_font_t* font) {
  if (hb().ok && font) hb().hb_font_destroy(font);
}

hb_position_t hb_font_get_glyph_h_advance(hb_font_t* font, hb_codepoint_t glyph) {
  return hb().ok && font ? hb().hb_font_get_glyph_h_advance(font, glyph) : 0;
}

hb_font_t* hb_ft_font_create_referenced(FT_Face ft_face) {
  return hb().ok ? hb().hb_ft_font_create_referenced(ft_face) : nullptr;
}

void hb_ft_font_set_load_flags(hb_font_t* font, int load_flags) {
  if (hb().ok && font) hb().hb_ft_font_set_load_flags(font, load_flags);
}

void hb_shape(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned int num_features) {
  if (hb().ok && font && buffer) hb().hb_shape(font, buffer, features, num_features);
}

hb_unicode_funcs_t* hb_unicode_funcs_get_default(void) {
  return hb().ok ? hb().hb_unicode_funcs_get_default() : nullptr;
}

hb_script_t hb_unicode_script(hb_unicode_funcs_t* ufuncs, hb_codepoint_t unicode) {
  return hb().ok && ufuncs ? hb().hb_unicode_script(ufuncs, unicode) : HB_SCRIPT_COMMON;
}

}  // extern "C"
