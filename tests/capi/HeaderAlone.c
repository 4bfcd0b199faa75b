/* zelmwhatsnew/c.h compiles alone as C99, pedantic, without warnings. */
#include "zelmwhatsnew/c.h"

int zwn_header_alone(void) { return ZWN_VERSION_NUMBER > 0 && ZWN_OK == 0; }
