// How the sailing map looks: the chart, the port markers, the trail, the
// ship and the markers over it, and the look of the port buttons. Kept apart
// from the map's rules so that the drawing can change on its own.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CAppMapForm;
class CKVFForm;
struct GadgetDefinition;

namespace map_view {

// The side of a port marker in the current display mode.
int16_t markerSize(const CAppMapForm& map);
// A port's button: the size of its marker, drawn by the map itself.
void setPortButtonLook(const CAppMapForm& map, GadgetDefinition& d, int16_t portId, int16_t size);
// The rectangle the ship marker (and a storm or pirate marker over it) covers.
KVRect shipMarkerRect(const CAppMapForm& map);
// The chart under the gadgets.
void drawBackground(CAppMapForm& map);
// Port markers, focus highlight, trail, ship and the storm or pirate marker.
void drawMarkers(CAppMapForm& map);
// A new heading confirmation for the map to open as 4150 with the port id
// as argument; none when memory runs out.
CKVFForm* newHeadingForm();

}  // namespace map_view
