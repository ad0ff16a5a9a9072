#pragma once

// A test process that crashes prints the stack of every thread before it
// dies (gdb attached to the dying process, in batch mode), so that a crash
// seen once in a whole run can be understood from that one sighting. Where
// gdb cannot attach, the crashing thread's own stack still prints.
namespace testsupport {

void printStacksOnCrash();

} // namespace testsupport
