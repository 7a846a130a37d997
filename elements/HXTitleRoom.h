// How wide a row's control may be beside the row's title: on a narrow stage
// with the big layout (350 x 900, say) a control at its usual width would
// leave the title only "...". Every title keeps room for about a dozen
// letters; a control that would take that room is made narrower (or laid
// out another way) down to a least width of its own.
#pragma once

class GLWindow;

// The room a row's title keeps beside its control, stage pixels.
int hx_title_room();
// The width a control that asks `wanted` gets in `row` (never below `least`).
int hx_control_width(const GLWindow* row, int wanted, int least);
