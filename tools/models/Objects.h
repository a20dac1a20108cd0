/*
 * Objects.h: the sample level objects the missions place.
 * jungle_crate.qdc: a crate whose node "intact" is a red box and "broken" a
 * low blue slab of rubble, with the node "FX_smoke01" on its top where its
 * definition attaches its smoke. terminal.qdc: an animated terminal (its
 * root plays "on", "off" and "progress") whose screen on its top shows
 * green while "active" and dark while "inactive" (dormant); "off" sinks the
 * green glass into the body, baring the dark "screen_back" under it. The
 * node "FX_lamp" lies above it and
 * "use_point" before the screen, where an operative stands to work it.
 * nest.qdc: a creature nest whose node "intact" is a brown mound and
 * "broken" a low dark slab of its remains. fire_patch.qdc: an orange disc
 * lying on the ground, the fire a shell leaves. remains.qdc: a low dark-red
 * slab, what a fallen raider leaves. watchtower.qdc: a wooden deck 2.4 high
 * on four posts, the tower units climb into. relic.qdc: a small gold idol,
 * a find lying in a mission.
 */
#pragma once

#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// Null when a mesh could not be built.
TSmartPtr<CSGNode> BuildJungleCrate();
TSmartPtr<CSGAnimation> BuildTerminal();
// The mission's contact pickup: a small pod under a cap.
TSmartPtr<CSGNode> BuildSporePod();
TSmartPtr<CSGNode> BuildNest();
TSmartPtr<CSGNode> BuildFirePatch();
TSmartPtr<CSGNode> BuildRemains();
TSmartPtr<CSGNode> BuildWatchtower();
TSmartPtr<CSGNode> BuildRelic();

} // namespace vorn
