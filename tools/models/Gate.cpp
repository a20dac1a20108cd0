#include "tools/models/Gate.h"

#include "engine/scene/anim/AnimationData.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/render/TextureManager.h"
#include "tools/models/Jungle.h"
#include "tools/models/MeshModels.h"

#include <cmath>

namespace vorn {

namespace {

constexpr UI32 WOOD = 0xFF3A5A7Au;
constexpr UI32 STONE = 0xFF707070u;
// The missions' door: weathered planks, a darker beam over them.
constexpr UI32 DOOR_WOOD = 0xFF6C98B4u;
constexpr UI32 DOOR_BEAM = 0xFF50708Cu;

// A node at the position carrying a box mesh, with a solid collision box
// around the mesh.
// A texture path puts the mesh on the game's lit solids wearing it.
CSGNode* SolidPart(const char* name, const Vec3f& at, const Vec3f& half, const Vec3f& centre, UI32 colour,
	const char* pszTexture = nullptr) {
	TSmartPtr<CPolyMesh> spMesh = BuildBox(half, centre, colour);
	if (!spMesh)
		return nullptr;
	if (pszTexture)
		UseMatteTexture(*spMesh, pszTexture, UI32(TEXTURE_LINEAR | TEXTURE_MIPMAPS));
	CSGNode* pNode = new CSGNode(name);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, at);
	pNode->SetTransform(m);
	pNode->m_Box.m_vCentre = centre;
	pNode->m_Box.m_vExtent = half;
	pNode->SetUInt("vorn_eCollisionType", 1);
	pNode->SetBool("vorn_bSolid", true);
	CSGPolyShape* pShape = new CSGPolyShape((String(name) + "_mesh").GetText());
	pShape->SetMesh(spMesh);
	pNode->AddChild(pShape);
	return pNode;
}

} // namespace

TSmartPtr<CAnimationData> BuildDoorSwing() {
	constexpr UI32 FRAMES = 30;
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 30;
	spClip->m_uiFrameCount = FRAMES;
	CAnimationData::SChannel* pChannel =
		spClip->AddChannel("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, 1);
	pChannel->m_aTargets[0].m_strName = String("door");
	UI32 at = 0;
	for (UI32 f = 0; f < FRAMES; ++f) {
		const double half = 90.0 * double(f) / double(FRAMES - 1) * 3.14159265358979323846 / 360.0;
		for (float c : {0.0f, float(std::sin(half)), 0.0f, float(std::cos(half))})
			pChannel->m_aData[at++] = c;
	}
	return spClip;
}

TSmartPtr<CSGAnimation> BuildSampleGate() {
	TSmartPtr<CSGAnimation> spGate = MakeRef<CSGAnimation>("gate");
	CSGNode* apParts[] = {
		SolidPart("post_l", Vec3f(-1.65f, 0, 0), Vec3f(0.12f, 1.2f, 0.12f), Vec3f(0, 1.2f, 0), STONE),
		SolidPart("post_r", Vec3f(1.65f, 0, 0), Vec3f(0.12f, 1.2f, 0.12f), Vec3f(0, 1.2f, 0), STONE),
		// Hung at its left edge: the clip turns it about the hinge.
		SolidPart("door", Vec3f(-1.5f, 0, 0), Vec3f(1.5f, 1.0f, 0.08f), Vec3f(1.5f, 1.0f, 0), WOOD),
	};
	for (CSGNode* pPart : apParts) {
		if (!pPart)
			return nullptr;
		spGate->AddChild(pPart);
	}
	CSGNode* pZone = new CSGNode("zone");
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(0, 0, 1.5f));
	pZone->SetTransform(m);
	pZone->m_Box.m_vCentre = Vec3f(0, 1, 0);
	pZone->m_Box.m_vExtent = Vec3f(1.5f, 1, 1);
	pZone->SetString("type", "Trigger");
	pZone->SetUInt("vorn_eCollisionType", 1);
	spGate->AddChild(pZone);

	TSmartPtr<CAnimationData> spClip = BuildDoorSwing();
	CAnimationInstance* pOpen = new CAnimationInstance("open");
	pOpen->SetClip(spClip);
	pOpen->m_uiPlayMode = CAnimationInstance::MODE_HOLD;
	pOpen->m_uiFlags = CAnimationInstance::FLAG_AUTOPLAY;
	pOpen->m_uiState = CAnimationInstance::STATE_PLAYING;
	if (!spGate->AddAnimation(pOpen))
		delete pOpen;
	spGate->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spGate;
}

namespace {

// A leaf hung at its outer edge: a node at the hinge whose box mesh reaches
// towards the middle (the sign of the reach), with its box for the ground.
CSGNode* MissionDoorLeaf(const char* name, Real hingeX, Real reach) {
	const Vec3f half(0.75f, 1.1f, 0.08f);
	const Vec3f centre(0.75f * reach, 1.1f, 0.0f);
	// Braced planks, as the crates are built.
	TSmartPtr<CPolyMesh> spMesh = BuildBox(half, centre, DOOR_WOOD);
	if (!spMesh)
		return nullptr;
	UseMatteTexture(*spMesh, CRATE_TEXTURE_PATH, UI32(TEXTURE_LINEAR | TEXTURE_MIPMAPS));
	CSGNode* pLeaf = new CSGNode(name);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(hingeX, 0, 0));
	pLeaf->SetTransform(m);
	pLeaf->m_Box.m_vCentre = centre;
	pLeaf->m_Box.m_vExtent = half;
	CSGPolyShape* pShape = new CSGPolyShape((String(name) + "_mesh").GetText());
	pShape->SetMesh(spMesh);
	pLeaf->AddChild(pShape);
	return pLeaf;
}

} // namespace

TSmartPtr<CAnimationData> BuildLeafSwing(bool bOpening) {
	constexpr UI32 FRAMES = 30;
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 30;
	spClip->m_uiFrameCount = FRAMES;
	CAnimationData::SChannel* pChannel =
		spClip->AddChannel("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, 2);
	pChannel->m_aTargets[0].m_strName = String("door_l");
	pChannel->m_aTargets[1].m_strName = String("door_r");
	UI32 at = 0;
	for (UI32 f = 0; f < FRAMES; ++f) {
		const double t = double(f) / double(FRAMES - 1);
		const double turn = (bOpening ? t : 1.0 - t) * 90.0 * 3.14159265358979323846 / 360.0;
		// Both leaves swing back (-z): the left one left-handed about Y, the
		// right one the other way.
		for (double half : {turn, -turn})
			for (float c : {0.0f, float(std::sin(half)), 0.0f, float(std::cos(half))})
				pChannel->m_aData[at++] = c;
	}
	return spClip;
}

TSmartPtr<CSGAnimation> BuildMissionDoor() {
	TSmartPtr<CSGAnimation> spDoor = MakeRef<CSGAnimation>("door");
	CSGNode* apParts[] = {
		SolidPart("post_l", Vec3f(-1.65f, 0, 0), Vec3f(0.12f, 1.3f, 0.12f), Vec3f(0, 1.3f, 0), 0xFFFFFFFFu,
			JUNGLE_STONE_TEXTURE_PATH),
		SolidPart("post_r", Vec3f(1.65f, 0, 0), Vec3f(0.12f, 1.3f, 0.12f), Vec3f(0, 1.3f, 0), 0xFFFFFFFFu,
			JUNGLE_STONE_TEXTURE_PATH),
		MissionDoorLeaf("door_l", -1.5f, 1.0f),
		MissionDoorLeaf("door_r", 1.5f, -1.0f),
	};
	for (CSGNode* pPart : apParts) {
		if (!pPart)
			return nullptr;
		spDoor->AddChild(pPart);
	}
	// The lintel over the opening, seen only (the posts' boxes and the
	// door's slots block).
	TSmartPtr<CPolyMesh> spFrame = BuildBox(Vec3f(1.9f, 0.14f, 0.18f), Vec3f(0, 2.74f, 0), DOOR_BEAM);
	if (!spFrame)
		return nullptr;
	UseMatteTexture(*spFrame, CRATE_TEXTURE_PATH, UI32(TEXTURE_LINEAR | TEXTURE_MIPMAPS));
	CSGPolyShape* pLintel = new CSGPolyShape("lintel");
	pLintel->SetMesh(spFrame);
	spDoor->AddChild(pLintel);
	for (bool bOpening : {true, false}) {
		CAnimationInstance* pInstance = new CAnimationInstance(bOpening ? "open" : "close");
		pInstance->SetClip(BuildLeafSwing(bOpening));
		pInstance->m_uiPlayMode = CAnimationInstance::MODE_HOLD;
		if (!spDoor->AddAnimation(pInstance))
			delete pInstance;
	}
	spDoor->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spDoor;
}

} // namespace vorn
