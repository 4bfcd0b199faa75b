/*
 * Tells the pool's exit step to join its workers normally.
 */
#include "FuturesExit.h"

namespace zelm {

bool WorkersEndedByTheSystem() { return false; }

}  // namespace zelm
