#include "tools/models/Dressing.h"

#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"

#include <cmath>
#include <initializer_list>
#include <vector>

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

TSmartPtr<CSGNode> BuildFogBank() {
	// A flattened ball rather than a box: the fog pass thickens the tint
	// with the depth through the volume, and through a box that depth is
	// the same from rim to rim, so the bank showed as a pale slab with hard
	// edges. Through the ball it thins to nothing at the rim.
	constexpr UI32 SEGMENTS = 24, RINGS = 10;
	const Vec3f radius(FOG_BANK_RADIUS, FOG_BANK_HEIGHT, FOG_BANK_RADIUS);
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;
	for (UI32 ring = 0; ring <= RINGS; ++ring) {
		const float elevation = (float(ring) / float(RINGS) - 0.5f) * 3.1415927f;
		for (UI32 segment = 0; segment <= SEGMENTS; ++segment) {
			const float heading = float(segment) / float(SEGMENTS) * 6.2831855f;
			const float d[3] = {std::cos(heading) * std::cos(elevation), std::sin(elevation),
				std::sin(heading) * std::cos(elevation)};
			SModelVertex v {};
			v.p[0] = d[0] * radius.x;
			v.p[1] = d[1] * radius.y;
			v.p[2] = d[2] * radius.z;
			for (UI32 a = 0; a < 3; ++a)
				v.n[a] = d[a];
			v.colour = 0xFFFFFFFFu;
			vertices.push_back(v);
		}
	}
	// Wound the other way round from the sky's dome, whose faces look in.
	for (UI32 ring = 0; ring < RINGS; ++ring)
		for (UI32 segment = 0; segment < SEGMENTS; ++segment) {
			const UI16 a = UI16(ring * (SEGMENTS + 1) + segment), b = UI16(a + 1);
			const UI16 c = UI16(a + SEGMENTS + 1), d = UI16(c + 1);
			for (UI16 i : {a, c, b, b, c, d})
				indices.push_back(i);
		}
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(vertices, indices);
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
