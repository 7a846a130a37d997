// Back to the main menu after a panel was left alone: whatever a passer-by
// opened (a window, a submenu, the settings window, a PIN question) closes,
// so the next person finds the panel as it starts.
#pragma once

// Display thread, window lock held as in every job there.
void hx_idle_go_home();
