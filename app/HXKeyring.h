// The credential store's own thread. A desktop keyring may take seconds to
// answer (a locked keyring prompts, a first one asks to be created, a slow
// session bus), so no look-up or save ever runs on the display or event
// thread: they are queued here and run one at a time, in order (a save made
// at logout is seen by the look-up of the next login). Results go back to the
// windows through the display thread's queue.
#pragma once

#include <functional>
#include <memory>

#include "app/HXCredentialChoice.h"

class CredentialStore;

namespace hxkeyring {

using Job = std::function<void(CredentialStore& store)>;

// Queues a job for the store in use now (hxshell::Credentials()).
void Run(Job job);

// Waits (bounded) until every job queued so far has run; false on time-out.
bool Drain(int maxMs);

// At shutdown: waits up to maxMs for the queue, then leaves a call that is
// still pending behind (its thread is detached and later jobs start a new
// one), so a keyring that never answers cannot keep the program alive.
// True when nothing was left behind.
bool Abandon(int maxMs);

}  // namespace hxkeyring
