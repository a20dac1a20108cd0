#include "tools/models/Vista.h"

#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/Buildings.h"
#include "tools/models/Camp.h"
#include "tools/models/Dressing.h"
#include "tools/models/MeshModels.h"
#include "tools/models/Yard.h"

#include <cmath>
#include <vector>

namespace vorn {

namespace {

// Colour words: alpha, blue, green, red from the highest byte.
constexpr UI32 kUndergrowth = 0xFF1E3A22u;

Matrix43 Placed(float x, float z, float yawDegrees, float scale) {
	const float a = yawDegrees * 3.1415927f / 180.0f;
	Matrix43 m = Matrix43::Identity();
	m.SetRow(0, Vec3f(std::cos(a), 0, -std::sin(a)) * scale);
	m.SetRow(1, Vec3f(0, scale, 0));
	m.SetRow(2, Vec3f(std::sin(a), 0, std::cos(a)) * scale);
	m.SetRow(3, Vec3f(x, 0, z));
	return m;
}

bool AddShape(CSGNode* pParent, const char* name, TSmartPtr<CPolyMesh> spMesh, const Matrix43& at) {
	if (!spMesh)
		return false;
	CSGPolyShape* pShape = new CSGPolyShape(name);
	pShape->SetMesh(spMesh);
	pShape->SetTransform(at);
	pParent->AddChild(pShape);
	return true;
}

bool AddDressing(CSGNode* pParent, const char* name, TSmartPtr<CSGNode> spModel, const Matrix43& at) {
	if (!spModel)
		return false;
	CSGNode* pNode = new CSGNode(name);
	pNode->SetTransform(at);
	pNode->AddChild(spModel.Get());
	pParent->AddChild(pNode);
	return true;
}

// The floor beyond the yard: one quad 200 units a side just below the
// yard's ground, so that the trees stand on undergrowth to the horizon.
TSmartPtr<CPolyMesh> BuildUndergrowth() {
	std::vector<SModelVertex> vertices;
	const float h = 100.0f;
	for (const auto& c : {Vec3f(-h, -0.02f, -h), Vec3f(-h, -0.02f, h), Vec3f(h, -0.02f, h), Vec3f(h, -0.02f, -h)}) {
		SModelVertex v {};
		v.p[0] = c.x;
		v.p[1] = c.y;
		v.p[2] = c.z;
		v.n[1] = 1.0f;
		v.colour = kUndergrowth;
		vertices.push_back(v);
	}
	return BuildVertexColourMesh(vertices, {0, 1, 2, 0, 2, 3});
}

// A small fixed generator, so that the trees stand where they stood in the
// last build.
struct SScatter {
	UI32 state;
	float Next() {
		state = state * 1664525u + 1013904223u;
		return float(state >> 8) / float(1u << 24);
	}
};

} // namespace

TSmartPtr<CSGNode> BuildCampVista(const char* pszName) {
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>(pszName);
	bool ok = AddShape(spRoot, "yard", BuildPlainGround(6, 8.0f, YARD_TEXTURE_PATH, true), Matrix43::Identity());
	const struct {
		const char* name;
		TSmartPtr<CPolyMesh> (*build)(float);
		SYardSite site;
	} buildings[] = {
		{"barracks_hut", BuildBarracksHut, YARD_BARRACKS},
		{"recruitment_tent", BuildRecruitmentTent, YARD_RECRUITMENT},
		{"headquarters", BuildHeadquarters, YARD_HEADQUARTERS},
		{"hospital_tent", BuildHospitalTent, YARD_HOSPITAL},
		{"armory_shed", BuildArmoryShed, YARD_ARMORY},
		{"landing_pad", BuildLandingPad, YARD_DEPLOYMENT},
	};
	for (const auto& b : buildings)
		ok = ok && AddShape(spRoot, b.name, b.build(b.site.yaw), Placed(b.site.x, b.site.z, b.site.yaw, 1.0f));
	TSmartPtr<CPolyMesh> spCrate = BuildCrate();
	// Crates stacked by the landing pad and the armory, half a metre a side.
	const float crates[][4] = {{8.2f, -4.6f, 10.0f, 0.0f}, {8.9f, -5.5f, -15.0f, 0.0f}, {8.5f, -5.0f, 30.0f, 1.0f},
		{-13.2f, -13.8f, 5.0f, 0.0f}, {-2.0f, 9.6f, -20.0f, 0.0f}, {13.0f, 3.6f, 12.0f, 0.0f}};
	UI32 n = 0;
	for (const auto& c : crates) {
		Matrix43 m = Placed(c[0], c[1], c[2], 0.5f);
		m.SetRow(3, Vec3f(c[0], 0.5f + c[3], c[1]));
		String name;
		name.Format("crate%u", n++);
		ok = ok && spCrate && AddShape(spRoot, name.GetText(), spCrate, m);
	}
	// The jungle's edge: trees in a ring just outside the yard, thicker and
	// taller further out, and rocks among them.
	SScatter scatter {0x5EEDu};
	for (UI32 i = 0; i < 72; ++i) {
		const float t = float(i) / 72.0f * 6.2831853f + scatter.Next() * 0.08f;
		const float r = 22.0f + scatter.Next() * 5.0f;
		const float scale = 1.1f + scatter.Next() * 0.9f + (r - 22.0f) * 0.1f;
		String name;
		name.Format("tree%02u", i);
		ok = ok && AddDressing(spRoot, name.GetText(), BuildTree(),
			Placed(std::cos(t) * r, std::sin(t) * r, scatter.Next() * 90.0f, scale));
	}
	// Trees inside the yard's corners, away from the paths.
	const float yardTrees[][3] = {{-20.0f, 20.0f, 1.6f}, {20.5f, -19.0f, 1.9f}, {-21.0f, -6.0f, 1.5f},
		{11.0f, 19.5f, 1.7f}, {21.0f, 17.0f, 1.4f}, {-8.0f, -21.0f, 1.6f}};
	n = 0;
	for (const auto& t : yardTrees) {
		String name;
		name.Format("yard_tree%u", n++);
		ok = ok && AddDressing(spRoot, name.GetText(), BuildTree(), Placed(t[0], t[1], t[0] * 7.0f, t[2]));
	}
	const float rocks[][3] = {{1.5f, -16.0f, 1.0f}, {-9.0f, 8.0f, 0.8f}, {12.0f, -12.0f, 1.2f}, {-18.5f, 9.5f, 1.1f},
		{19.5f, -4.0f, 0.9f}};
	n = 0;
	for (const auto& r : rocks) {
		String name;
		name.Format("rock%u", n++);
		ok = ok && AddDressing(spRoot, name.GetText(), BuildRock(), Placed(r[0], r[1], r[0] * 11.0f, r[2]));
	}
	// The floor beyond the yard comes last: it lies under all of the above,
	// which hides most of it, and drawn after them its hidden pixels fail the
	// depth test before they are shaded (first, it was shaded across the
	// whole ground and then drawn over).
	ok = ok && AddShape(spRoot, "undergrowth", BuildUndergrowth(), Matrix43::Identity());
	if (!ok)
		return nullptr;
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
