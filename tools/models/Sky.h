/*
 * Sky.h: the base camp's sky, a sphere about the yard seen from inside and
 * baked into the camp's own scene; the title and the intro, which show the
 * same camp, stand under it too. The levels' backdrop is drawn in the
 * neutral light whatever the hour; this sphere is a lit solid ("aMAT") of
 * the level, so the time of day's shade colour tints and darkens it as it
 * does the yard's shadows.
 */
#pragma once

#include "engine/scene/mesh/SGPolyShape.h"

namespace vorn {

// Inside every camp camera's far plane (200) from wherever the cameras
// stand (at most 43 from the centre).
constexpr float SKY_RADIUS = 120.0f;
// The centre stands over the yard's middle at about the cameras' height:
// the horizon they see is the sphere's, and the level's height gradient,
// which darkens what lies below y = 6, falls on the land under it.
constexpr float SKY_CENTRE_Y = 10.0f;
// The scene pass alone: the sky casts no shadow into the cascades (2) and
// adds nothing to the top-down light map (4).
constexpr UI32 SKY_LAYERS = 1;

// A shape "sky" in SKY_LAYERS; null when the builder made nothing.
TSmartPtr<CSGPolyShape> BuildSky();
// The same sky about another centre: a scene whose camera sees less far
// than the camp's (the title's) centres it on its eye, just inside the far
// plane, so that the horizon stands at the eye's height; more segments
// round keep its flat faces from standing in front of what the far plane
// would show.
TSmartPtr<CSGPolyShape> BuildSkyAbout(const Vec3f& centre, float radius, UI32 segments);

} // namespace vorn
