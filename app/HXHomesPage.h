// The settings page "homes": the saved logins, and a quick way to another
// home. Choosing another one and saving logs out and logs in to that home at
// once, with its saved password, without the login form.
#pragma once

namespace hxhomes {

// Adds the page to the settings window (once; start-up, main thread). The
// page shows only where two or more logins are saved.
void Install();

}  // namespace hxhomes
