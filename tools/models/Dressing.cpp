#include "tools/models/Dressing.h"

#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"

#include <initializer_list>

namespace vorn {

namespace {

constexpr UI32 FOG_SHADER_ID = FourCC("aFOG");

// Colour words: alpha, blue, green, red from the highest byte.
constexpr UI32 kRockGrey = 0xFF3E3C3Au;
constexpr UI32 kRockDark = 0xFF302E2Cu;
constexpr UI32 kBark = 0xFF142438u;
constexpr UI32 kLeaves = 0xFF1A4A1Eu;
constexpr UI32 kLeavesLight = 0xFF225A28u;

struct SDressingBox {
	const char* name;
	Vec3f half, centre;
	UI32 colour;
};

// A node of box shapes; null when one of them could not be built.
TSmartPtr<CSGNode> BoxNode(const char* name, std::initializer_list<SDressingBox> boxes) {
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>(name);
	for (const SDressingBox& box : boxes) {
		TSmartPtr<CPolyMesh> spMesh = BuildBox(box.half, box.centre, box.colour);
		if (!spMesh)
			return nullptr;
		CSGPolyShape* pShape = new CSGPolyShape(box.name);
		pShape->SetMesh(spMesh);
		spNode->AddChild(pShape);
	}
	spNode->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spNode;
}

} // namespace

TSmartPtr<CSGNode> BuildRock() {
	return BoxNode("rock", {{"boulder", Vec3f(0.6f, 0.4f, 0.5f), Vec3f(0, 0.4f, 0), kRockGrey},
							   {"cap", Vec3f(0.35f, 0.2f, 0.3f), Vec3f(0.1f, 0.9f, -0.05f), kRockDark}});
}

TSmartPtr<CSGNode> BuildTree() {
	return BoxNode("tree", {{"trunk", Vec3f(0.15f, 0.8f, 0.15f), Vec3f(0, 0.8f, 0), kBark},
							   {"crown", Vec3f(0.9f, 0.6f, 0.9f), Vec3f(0, 2.0f, 0), kLeaves},
							   {"top", Vec3f(0.5f, 0.45f, 0.5f), Vec3f(0, 2.9f, 0), kLeavesLight}});
}

TSmartPtr<CSGNode> BuildFogBox() {
	TSmartPtr<CPolyMesh> spMesh = BuildBox(Vec3f(2.2f, 0.75f, 2.2f), Vec3f(0, 0, 0), 0xFFFFFFFFu);
	if (!spMesh || !spMesh->GetMaterials())
		return nullptr;
	spMesh->GetMaterials()->GetMaterial(0).m_uiShaderId = FOG_SHADER_ID;
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>("fog");
	CSGPolyShape* pShape = new CSGPolyShape("volume");
	pShape->SetMesh(spMesh);
	spNode->AddChild(pShape);
	spNode->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spNode;
}

} // namespace vorn
