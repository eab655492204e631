/*
 * Holds the one registered set of screen answers, replaced whole by copy.
 */
#include "platform/pf_screen_query.h"

namespace pf {
namespace {
ScreenQuery gQuery;
}  // namespace

void setScreenQuery(const ScreenQuery& query) { gQuery = query; }
const ScreenQuery& screenQuery() { return gQuery; }

}  // namespace pf
