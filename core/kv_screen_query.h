// What a headless script may ask about the screen by the screen's own names
// (form and gadget ids). The layer that owns the forms registers the answers
// here; the core passes them to the platform's script runner.
#pragma once
#include "platform/pf_screen_query.h"

using KVScreenQuery = pf::ScreenQuery;
using KVGadgetText = pf::GadgetText;

// Installs the answers (copied); an empty record says "nothing there".
void KVSetScreenQuery(const KVScreenQuery& query);
