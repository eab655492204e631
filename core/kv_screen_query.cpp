/*
 * Passes the screen query record on to the platform layer unchanged.
 */
#include "core/kv_screen_query.h"

void KVSetScreenQuery(const KVScreenQuery& query) { pf::setScreenQuery(query); }
