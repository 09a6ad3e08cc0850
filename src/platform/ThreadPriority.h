#pragma once

// Lets the window thread go first: the calling thread yields the processor to threads of
// normal priority (a higher nice value for this thread only). Nothing where the system does
// not allow it; work on the thread goes on either way.
void LowerCurrentThreadPriority();
