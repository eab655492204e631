// Stand-ins until the real services land; whoever implements one deletes it here.
#include "core/kv_seams.h"
