#pragma once

#include "storage/busy_wait.h"

namespace money {

// The wait cursor while a statement waits for another program to let go of the ledger file, so that a
// save that has to wait does not look like a program that hangs; the cursor before it when the wait is over.
BusyWaitObserver WaitCursorWhileBusy();

}  // namespace money
