/*
 * Yard.h: the base camp's yard as makemodels draws it: where the stations'
 * buildings stand, which the ground wears bare around, and "yard.tga", the
 * texture the yard's ground lays once over its 48 x 48 units: grass in
 * smooth patches of light, dark and dry, bare dirt around the buildings, a
 * plaza at the start point, a rutted road from the gate, footpaths to each
 * building and the guard's faint round.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

constexpr const char* YARD_TEXTURE = "yard.tga";
constexpr const char* YARD_TEXTURE_PATH = "models/samples/yard.tga";
// The yard spans -YARD_HALF..YARD_HALF on x and z; the texture's u runs
// along x, its v along z.
constexpr float YARD_HALF = 24.0f;
constexpr int YARD_TEXTURE_SIZE = 512;

// A building's place: its middle on the ground, its turn about y (the
// front, towards -z unturned, then faces (-sin, 0, -cos)), and the half
// sizes of its footprint along the world's x and z.
struct SYardSite {
	float x, z, yaw;
	float halfX, halfZ;
};

constexpr SYardSite YARD_BARRACKS = {16.5f, 6.5f, 0.0f, 3.6f, 1.9f};
constexpr SYardSite YARD_RECRUITMENT = {-2.5f, 12.5f, 0.0f, 1.8f, 2.1f};
// Facing the yard, towards +x.
constexpr SYardSite YARD_HEADQUARTERS = {-12.5f, 0.5f, -90.0f, 2.0f, 2.5f};
// Over the tile map's indoor hut.
constexpr SYardSite YARD_HOSPITAL = {-4.0f, -14.6f, 0.0f, 2.1f, 1.5f};
// The shed's collision box, facing the yard.
constexpr SYardSite YARD_ARMORY = {-16.0f, -16.0f, -90.0f, 2.0f, 2.0f};
// The deployment's landing pad between the ramp and the guard's round, the
// helicopter's nose towards the yard's view.
constexpr SYardSite YARD_DEPLOYMENT = {4.5f, -6.5f, 0.0f, 2.3f, 2.3f};

// Deterministic: the same bytes on every run.
bool WriteYardTexture(const char* path);

// The base camp's ground layers over the yard, tiled at the splat scale:
// moss (0) and gravel (1), 64 x 64, seamless.
constexpr const char* GROUND_LAYER_TEXTURES[2] = {"ground_layer0.tga", "ground_layer1.tga"};
constexpr const char* GROUND_LAYER_TEXTURE_PATHS[2] = {"models/samples/ground_layer0.tga", "models/samples/ground_layer1.tga"};
bool WriteGroundLayerTexture(const char* path, UI32 uiLayer);

} // namespace vorn
