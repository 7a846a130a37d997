// The program's own saved files at start: a settings.xml or login.xml that
// cannot be read is moved aside (NAME.unreadable-DATE) so that nothing the
// user saved is overwritten by the defaults, and the user is told once, in a
// notice naming the file; the temporaries an interrupted save left behind
// are removed. Called once, before anything reads them.
#pragma once

#include <string>

void hx_check_saved_files();

// Why a save failed, in the user's language (for a notice; the log keeps the
// English of SaveErrorText).
std::string hx_save_error_reason(int error);
