/*
 * Vista.h: the camp as the front end shows it, the scenery the title's
 * and the intro's scenes stand on: the yard's textured ground with the
 * stations' buildings at their sites (Yard.h, Buildings.h), the landing pad
 * with its helicopter, crates by the buildings, rocks, and the jungle's
 * edge, a ring of trees of several sizes around the yard on a wider floor
 * of dark undergrowth. Every mesh is the camp's own, so it takes the
 * materials and the light the camp does.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// A node of that name; null when a mesh could not be built.
TSmartPtr<CSGNode> BuildCampVista(const char* pszName);

} // namespace vorn
