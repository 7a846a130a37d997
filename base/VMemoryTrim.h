// VMemoryTrim — hands the C library's free memory back to the system once a
// burst of work is over. Building or closing windows decodes pictures and
// drops large temporaries; the C library keeps what they freed inside its
// arenas (each thread's own one especially), resident for as long as the
// program runs. The display loop trims once, as it goes to sleep after such a
// burst, never while it paces frames.
#pragma once

namespace vmemory {

// Work that freed much memory happened (windows created or deleted). Any thread.
void Churned();
// Trims when something churned since the last trim; true when it did. The
// display thread, as its loop goes to sleep.
bool TrimIfChurned();

}  // namespace vmemory
