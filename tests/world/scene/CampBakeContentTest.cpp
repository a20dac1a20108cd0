// The base camp's scene as the content build ships it: baked under the
// game's culler, its scenery merged cell by cell, and still holding what the
// level reads from it (placements, the shed's collision boxes, cameras, the
// static collision) and the gate's clip inside its cell.
#include "tests/world/collision/BasecampContent.h"

#include "engine/scene/SGCamera.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/GameWorld.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/scene/GameCuller.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

TEST(CampBakeContent, TheCampShipsMergedCellsAndKeepsWhatTheLevelReads) {
	RegisterCollisionSceneClasses();
	const SBasecampContent content = ReadBasecampContent();
	ASSERT_TRUE(content.m_strError.empty()) << content.m_strError;
	ASSERT_TRUE(IsKindOf(content.m_spScene, &CGameCuller::s_ClassDesc));
	CGameCuller& culler = static_cast<CGameCuller&>(*content.m_spScene);
	EXPECT_TRUE(culler.IsBaked());

	// Nothing drawn is a child any more: every shape lies in a merged cell,
	// in the layers the level's nodes draw in, but for the sky, which is
	// drawn in the scene pass alone: it casts no shadow over the yard and
	// adds nothing to its light map.
	constexpr UI32 kSkyLayers = 1;
	UI32 merged = 0, shapes = 0, scrolling = 0, skies = 0;
	CSGAnimation* pGate = nullptr;
	for (const CSGCuller::Dynamic* p = culler.GetFirstEntry(); p; p = p->GetNext()) {
		CSGObject* pNode = p->m_spObject;
		ASSERT_TRUE(pNode && (pNode->GetFlags() & CGameCuller::SG_FLAG_MERGED));
		++merged;
		for (UI32 i = 0; i < pNode->GetChildCount(); ++i) {
			CSGObject* pChild = static_cast<CSGGroup*>(pNode)->GetChild(i);
			if (IsKindOf(pChild, &CSGPolyShape::s_ClassDesc)) {
				++shapes;
				if (pChild->GetLayerMask() == kSkyLayers)
					++skies;
				else
					EXPECT_EQ(pChild->GetLayerMask(), GAME_WORLD_SCENE_LAYERS);
				// The pond's water keeps the game's material in its cell.
				CRenderMaterialArray* pMaterials = static_cast<CSGPolyShape*>(pChild)->GetMesh()->GetMaterials();
				for (UI32 m = 0; m < pMaterials->GetCount(); ++m)
					if (pMaterials->GetMaterial(m).m_usFlags & APP_MATERIAL_SCROLL) {
						EXPECT_TRUE(IsKindOf(pMaterials, &CAppRenderMaterialArray::s_ClassDesc));
						++scrolling;
					}
			} else if (IsKindOf(pChild, &CSGAnimation::s_ClassDesc)) {
				pGate = static_cast<CSGAnimation*>(pChild);
			}
		}
	}
	// Every cell written holds scenery, so each has its merged node (the
	// gate's cell only the gate); the sky is a shape of its own beside its
	// cell's scenery.
	EXPECT_EQ(merged, culler.GetCellCount());
	EXPECT_GT(merged, 8u);
	EXPECT_EQ(skies, 1u);
	EXPECT_EQ(shapes + 1, merged + skies);
	EXPECT_EQ(scrolling, 1u);
	ASSERT_NE(pGate, nullptr);
	EXPECT_EQ(pGate->GetName(), String("gate"));
	EXPECT_GE(pGate->FindAnimation("open"), 0);
	EXPECT_EQ(SG::FindByClass(&culler, &CSGPolyShape::s_ClassDesc), nullptr);

	// What the level reads stays as it was written.
	ASSERT_EQ(culler.GetChildCount(), 1u);
	EXPECT_EQ(culler.GetChild(0)->GetName(), String("fixed"));
	for (const char* name : {"view", "cam_overlook"})
		EXPECT_TRUE(IsKindOf(SG::Find(&culler, name), &CSGCamera::s_ClassDesc)) << name;
	for (const char* name : {"crate_1", "crate_2", "crate_3", "BoxCollision", "collider"})
		EXPECT_NE(SG::Find(&culler, name), nullptr) << name;
	EXPECT_TRUE(SG::Find(&culler, "store")->IsHidden());
}
