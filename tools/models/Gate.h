// The sample gate of makemodels: a CSGAnimation "gate" of two posts and a
// door hung at its hinge, each with a solid collision box, a trigger volume
// in front of it (a node of "type" "Trigger" with a collision type, which
// the animated world object drops), and the clip "open" that plays by
// itself and swings the door a quarter turn about Y in 30 frames, then
// holds. Null when a mesh could not be built.
#pragma once

#include "engine/scene/anim/AnimationData.h"
#include "engine/scene/anim/SGAnimation.h"

namespace vorn {

TSmartPtr<CSGAnimation> BuildSampleGate();
// The swing of both gates: the node "door" a quarter turn about Y in 30
// frames at 30 a second.
TSmartPtr<CAnimationData> BuildDoorSwing();
// The missions' door: a CSGAnimation "door" of two posts and the leaves
// "door_l" and "door_r" hung at the posts (boxes for the ground they
// cover, no collision of their own: the door's slots block), with "open"
// swinging both back a quarter turn in 30 frames and "close" swinging them
// shut, each held at its end.
TSmartPtr<CSGAnimation> BuildMissionDoor();
TSmartPtr<CAnimationData> BuildLeafSwing(bool bOpening);

} // namespace vorn
