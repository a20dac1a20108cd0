#include "tools/models/Objects.h"

#include "engine/scene/anim/AnimationData.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

// Colour words: alpha, blue, green, red from the highest byte.
constexpr UI32 kCrateRed = 0xFF2020E0u;
constexpr UI32 kRubbleBlue = 0xFFE03020u;
constexpr UI32 kTerminalGrey = 0xFF606060u;
constexpr UI32 kScreenGreen = 0xFF30E030u;
constexpr UI32 kScreenDark = 0xFF202020u;
constexpr UI32 kScreenOff = 0xFF000000u;
constexpr UI32 kSporeGreen = 0xFF40C080u;
constexpr UI32 kSporeCap = 0xFF3080E0u;
constexpr UI32 kNestBrown = 0xFF205080u;
constexpr UI32 kNestRubble = 0xFF183040u;
constexpr UI32 kFireOrange = 0xFF1048FFu;
constexpr UI32 kRemainsRed = 0xFF1820B0u;
constexpr UI32 kTowerWood = 0xFF305878u;
constexpr UI32 kTowerDeck = 0xFF40709Cu;
constexpr UI32 kRelicGold = 0xFF20C0E8u;
// How far the terminal's green glass sinks back when it goes off: its box
// then lies wholly inside the body.
constexpr float kScreenSunk = 0.25f;

// A shape of one box mesh; null when the mesh could not be built.
CSGPolyShape* BoxShape(const char* name, const Vec3f& half, const Vec3f& centre, UI32 colour) {
	TSmartPtr<CPolyMesh> spMesh = BuildBox(half, centre, colour);
	if (!spMesh)
		return nullptr;
	CSGPolyShape* pShape = new CSGPolyShape(name);
	pShape->SetMesh(spMesh);
	return pShape;
}

CSGNode* Marker(const char* name, const Vec3f& at) {
	CSGNode* pNode = new CSGNode(name);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, at);
	pNode->SetTransform(m);
	return pNode;
}

// A still clip of the length: the terminal's sequences mark time, the
// screens show its state.
TSmartPtr<CAnimationData> StillClip(UI32 frames) {
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 30;
	spClip->m_uiFrameCount = frames;
	CAnimationData::SChannel* pChannel =
		spClip->AddChannel("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, 1);
	pChannel->m_aTargets[0].m_strName = String("body");
	UI32 at = 0;
	for (UI32 f = 0; f < frames; ++f)
		for (float c : {0.0f, 0.0f, 0.0f, 1.0f})
			pChannel->m_aData[at++] = c;
	return spClip;
}

// A flat disc of the radius just above the ground, facing up; its
// triangles are written both ways round so no culling hides it.
TSmartPtr<CPolyMesh> BuildDisc(float radius, UI32 colour) {
	constexpr int kSegments = 24;
	constexpr float kLift = 0.02f;
	std::vector<SModelVertex> vertices;
	vertices.push_back({{0.0f, kLift, 0.0f}, {0.0f, 1.0f, 0.0f}, colour, {0.5f, 0.5f}});
	for (int i = 0; i < kSegments; ++i) {
		const float a = 6.2831853f * float(i) / float(kSegments);
		const float c = std::cos(a), s = std::sin(a);
		vertices.push_back({{radius * c, kLift, radius * s}, {0.0f, 1.0f, 0.0f}, colour, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
	}
	std::vector<UI16> indices;
	for (int i = 0; i < kSegments; ++i) {
		const UI16 a = UI16(1 + i), b = UI16(1 + (i + 1) % kSegments);
		for (UI16 index : {UI16(0), b, a, UI16(0), a, b})
			indices.push_back(index);
	}
	return BuildVertexColourMesh(vertices, indices);
}

// The terminal's sequences: still, each holding its screen where the state
// wants it. Off sinks the green glass into the body, baring the dark one
// under it; on and progress keep it at rest.
TSmartPtr<CAnimationData> ScreenClip(UI32 frames, bool bOff) {
	TSmartPtr<CAnimationData> spClip = StillClip(frames);
	CAnimationData::SChannel* pChannel =
		spClip->AddChannel("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, 1);
	pChannel->m_aTargets[0].m_strName = String("active");
	const float depth = bOff ? kScreenSunk : 0.0f;
	UI32 at = 0;
	for (UI32 f = 0; f < frames; ++f)
		for (float c : {0.0f, -depth, 0.0f})
			pChannel->m_aData[at++] = c;
	return spClip;
}

} // namespace

TSmartPtr<CSGNode> BuildNest() {
	TSmartPtr<CSGNode> spNest = MakeRef<CSGNode>("nest");
	CSGPolyShape* pIntact = BoxShape("intact", Vec3f(0.8f, 0.5f, 0.8f), Vec3f(0, 0.5f, 0), kNestBrown);
	CSGPolyShape* pBroken = BoxShape("broken", Vec3f(1.0f, 0.1f, 1.0f), Vec3f(0, 0.1f, 0), kNestRubble);
	if (!pIntact || !pBroken) {
		delete pIntact;
		delete pBroken;
		return nullptr;
	}
	spNest->AddChild(pIntact);
	spNest->AddChild(pBroken);
	spNest->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spNest;
}

TSmartPtr<CSGNode> BuildFirePatch() {
	TSmartPtr<CPolyMesh> spDisc = BuildDisc(1.2f, kFireOrange);
	if (!spDisc)
		return nullptr;
	TSmartPtr<CSGNode> spPatch = MakeRef<CSGNode>("fire_patch");
	CSGPolyShape* pShape = new CSGPolyShape("flames");
	pShape->SetMesh(spDisc);
	spPatch->AddChild(pShape);
	spPatch->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spPatch;
}

namespace {

// A model of one coloured box under its named node.
TSmartPtr<CSGNode> OneBoxModel(const char* name, const char* box, const Vec3f& half, const Vec3f& centre, UI32 colour) {
	CSGPolyShape* pBox = BoxShape(box, half, centre, colour);
	if (!pBox)
		return nullptr;
	TSmartPtr<CSGNode> spModel = MakeRef<CSGNode>(name);
	spModel->AddChild(pBox);
	spModel->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spModel;
}

} // namespace

TSmartPtr<CSGNode> BuildRemains() {
	return OneBoxModel("remains", "slab", Vec3f(0.6f, 0.08f, 0.4f), Vec3f(0, 0.08f, 0), kRemainsRed);
}

TSmartPtr<CSGNode> BuildWatchtower() {
	TSmartPtr<CSGNode> spTower = MakeRef<CSGNode>("watchtower");
	// Four posts 2.4 high at the corners of a 1.6 square, the deck on them
	// and a low rail round it.
	const float kPost = 0.7f;
	const char* const postNames[] = {"post_0", "post_1", "post_2", "post_3"};
	for (int i = 0; i < 4; ++i) {
		const float x = (i & 1) ? kPost : -kPost, z = (i & 2) ? kPost : -kPost;
		CSGPolyShape* pPost = BoxShape(postNames[i], Vec3f(0.08f, 1.2f, 0.08f), Vec3f(x, 1.2f, z), kTowerWood);
		if (!pPost)
			return nullptr;
		spTower->AddChild(pPost);
	}
	CSGPolyShape* pDeck = BoxShape("deck", Vec3f(0.9f, 0.08f, 0.9f), Vec3f(0, 2.4f, 0), kTowerDeck);
	if (!pDeck)
		return nullptr;
	spTower->AddChild(pDeck);
	CSGPolyShape* pRail = BoxShape("rail", Vec3f(0.9f, 0.2f, 0.05f), Vec3f(0, 2.68f, 0.85f), kTowerWood);
	if (!pRail)
		return nullptr;
	spTower->AddChild(pRail);
	spTower->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spTower;
}

TSmartPtr<CSGNode> BuildRelic() {
	return OneBoxModel("relic", "idol", Vec3f(0.15f, 0.3f, 0.15f), Vec3f(0, 0.3f, 0), kRelicGold);
}

TSmartPtr<CSGNode> BuildJungleCrate() {
	TSmartPtr<CSGNode> spCrate = MakeRef<CSGNode>("jungle_crate");
	CSGPolyShape* pIntact = BoxShape("intact", Vec3f(0.45f, 0.45f, 0.45f), Vec3f(0, 0.45f, 0), kCrateRed);
	CSGPolyShape* pBroken = BoxShape("broken", Vec3f(0.5f, 0.08f, 0.5f), Vec3f(0, 0.08f, 0), kRubbleBlue);
	if (!pIntact || !pBroken) {
		delete pIntact;
		delete pBroken;
		return nullptr;
	}
	spCrate->AddChild(pIntact);
	spCrate->AddChild(pBroken);
	spCrate->AddChild(Marker("FX_smoke01", Vec3f(0, 0.9f, 0)));
	spCrate->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spCrate;
}

TSmartPtr<CSGNode> BuildSporePod() {
	TSmartPtr<CSGNode> spPod = MakeRef<CSGNode>("spore_pod");
	CSGPolyShape* pBody = BoxShape("body", Vec3f(0.2f, 0.2f, 0.2f), Vec3f(0, 0.2f, 0), kSporeGreen);
	CSGPolyShape* pCap = BoxShape("cap", Vec3f(0.12f, 0.06f, 0.12f), Vec3f(0, 0.46f, 0), kSporeCap);
	if (!pBody || !pCap) {
		delete pBody;
		delete pCap;
		return nullptr;
	}
	spPod->AddChild(pBody);
	spPod->AddChild(pCap);
	spPod->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spPod;
}

TSmartPtr<CSGAnimation> BuildTerminal() {
	TSmartPtr<CSGAnimation> spTerminal = MakeRef<CSGAnimation>("terminal");
	CSGPolyShape* apParts[] = {
		BoxShape("body", Vec3f(0.3f, 0.6f, 0.2f), Vec3f(0, 0.6f, 0), kTerminalGrey),
		// The screen lies on the top, where the mission's high camera sees it.
		BoxShape("active", Vec3f(0.26f, 0.02f, 0.16f), Vec3f(0, 1.21f, 0), kScreenGreen),
		BoxShape("inactive", Vec3f(0.26f, 0.02f, 0.16f), Vec3f(0, 1.21f, 0), kScreenDark),
		// The dark glass under the green one, bared when "off" sinks it.
		BoxShape("screen_back", Vec3f(0.26f, 0.005f, 0.16f), Vec3f(0, 1.2f, 0), kScreenOff),
	};
	for (CSGPolyShape* pPart : apParts)
		if (!pPart)
			return nullptr;
	for (CSGPolyShape* pPart : apParts)
		spTerminal->AddChild(pPart);
	spTerminal->AddChild(Marker("FX_lamp", Vec3f(0, 1.4f, 0)));
	// Where an operative stands to work it: before the screen, facing it.
	spTerminal->AddChild(Marker("use_point", Vec3f(0, 0, -0.8f)));
	const struct {
		const char* name;
		UI32 frames;
	} kSequences[] = {{"on", 15}, {"off", 15}, {"progress", 90}};
	for (const auto& seq : kSequences) {
		CAnimationInstance* pInstance = new CAnimationInstance(seq.name);
		pInstance->SetClip(ScreenClip(seq.frames, std::strcmp(seq.name, "off") == 0));
		pInstance->m_uiPlayMode = CAnimationInstance::MODE_HOLD;
		if (!spTerminal->AddAnimation(pInstance))
			delete pInstance;
	}
	spTerminal->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spTerminal;
}

} // namespace vorn
