// Which control element a list row creates for an element kind.
//
// Rows live in the window layer and the element classes in the layer above it, so
// the element layer registers a maker per kind (hx_register_elements() in
// elements/HXElementKinds.h) and the row looks the kind up here. A kind without a
// maker gives a row with its title and background only.
#pragma once

class GLWindow;
class HXWListElement;
struct HXELEMENTDATA;

typedef HXWListElement* (*HXElementMaker)(GLWindow* row, HXELEMENTDATA* element);

// Registers (or, with null, removes) the maker of one kind. Call before windows
// are built; later registrations replace earlier ones.
void hx_register_element(int kind, HXElementMaker maker);
// The maker of a kind, or null.
HXElementMaker hx_element_maker(int kind);
