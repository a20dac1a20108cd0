#include "tools/models/Basecamp.h"

#include "engine/core/math/Quaternion.h"
#include "engine/render/Render.h"
#include "engine/scene/anim/AnimationData.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "game/world/GameWorld.h"
#include "game/world/scene/Decor.h"
#include "tools/models/Buildings.h"
#include "tools/models/Camp.h"
#include "tools/models/Gate.h"
#include "tools/models/MeshModels.h"
#include "tools/models/Pond.h"
#include "tools/models/Sky.h"
#include "tools/models/Yard.h"
#include "engine/world/collision/StaticCollision.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <initializer_list>
#include <vector>

namespace vorn {

namespace {

struct SQuad {
	Vec3f a, b, c, d; // counter-clockwise seen from above
	UI32 surface;
};

TSmartPtr<CStaticCollision> BuildCollision() {
	TSmartPtr<CStaticCollision> spCollision = MakeRef<CStaticCollision>();
	spCollision->SetupGrid(Vec3f(5, 5, 5), Vec3f(-24, -5, -24), Vec3f(24, 10, 24));
	std::vector<SQuad> quads;
	// The ground in tiles of 8, the ramp rising 3 along x over 8 by 8.
	for (int tz = 0; tz < 6; ++tz)
		for (int tx = 0; tx < 6; ++tx) {
			const float x = -24.0f + 8.0f * float(tx), z = -24.0f + 8.0f * float(tz);
			quads.push_back({Vec3f(x, 0, z), Vec3f(x, 0, z + 8), Vec3f(x + 8, 0, z + 8), Vec3f(x + 8, 0, z), 1});
		}
	quads.push_back({Vec3f(6, 0, -4), Vec3f(6, 0, 4), Vec3f(14, 3, 4), Vec3f(14, 3, -4), 2});
	TSmartPtr<CTriangleArray> spTriangles(new CTriangleArray());
	CTriangleArray* pTriangles = spTriangles.Get();
	pTriangles->Resize(UI32(quads.size() * 2));
	UI32 i = 0;
	for (const SQuad& q : quads)
		for (int half = 0; half < 2; ++half) {
			CTriangle& t = pTriangles->Get(i++);
			t.m_avVertex[0] = q.a;
			t.m_avVertex[1] = half ? q.c : q.b;
			t.m_avVertex[2] = half ? q.d : q.c;
			t.m_uiSurface = q.surface;
			t.ComputePlane();
			t.ComputeEdgeNormals();
		}
	// The ramp's open side towards -z, a wall for bodies.
	TArray<CPolyPlaneConvex*> apConvexes;
	CPolyPlaneConvex* pSide = new CPolyPlaneConvex();
	for (const Vec3f& v : {Vec3f(6, 0, -4), Vec3f(14, 3, -4), Vec3f(14, 0, -4)})
		pSide->m_aVertices.Add(v);
	for (const Vec3f& n : {Vec3f(-0.3511234f, 0.9363292f, 0), Vec3f(1, 0, 0), Vec3f(0, -1, 0)})
		pSide->m_aEdgeNormals.Add(n);
	pSide->m_vPlaneNormal = Vec3f(0, 0, -1);
	pSide->m_fPlaneD = -4.0f;
	pSide->m_iMaterial = 1;
	apConvexes.Add(pSide);
	spCollision->Build(pTriangles, apConvexes);
	// A boulder the level keeps with its collision.
	CCollisionBodySphere* pBoulder = new CCollisionBodySphere(1.5f);
	pBoulder->SetFlag(CCollisionBody::FLAG_STORED | CCollisionBody::FLAG_SOLID);
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(-10, 1.5f, 10));
	pBoulder->SetTransform(at);
	spCollision->AddBody(pBoulder);
	return spCollision;
}

Matrix43 At(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

// The yard's gate: a door hung at its hinge that the clip "open" swings a
// quarter turn about the vertical in 30 frames.
TSmartPtr<CSGAnimation> BuildGate() {
	// Weathered wood (alpha, blue, green, red from the highest byte).
	TSmartPtr<CPolyMesh> spLeaf = BuildBox(Vec3f(1.5f, 1.2f, 0.1f), Vec3f(1.5f, 1.2f, 0), 0xFF2C4260u);
	if (!spLeaf)
		return nullptr;
	TSmartPtr<CSGAnimation> spGate = MakeRef<CSGAnimation>("gate");
	spGate->SetTransform(At(-3, 0, 23));
	CSGNode* pDoor = new CSGNode("door");
	CSGPolyShape* pLeaf = new CSGPolyShape("door_leaf");
	pLeaf->SetMesh(spLeaf);
	pDoor->AddChild(pLeaf);
	spGate->AddChild(pDoor);
	TSmartPtr<CAnimationData> spClip = BuildDoorSwing();
	CAnimationInstance* pOpen = new CAnimationInstance("open");
	pOpen->SetClip(spClip);
	pOpen->m_uiPlayMode = CAnimationInstance::MODE_ONCE;
	if (!spGate->AddAnimation(pOpen))
		delete pOpen;
	return spGate;
}

// The ramp the collision and the tiles hold, as a wedge to see: its slope
// of boards rising 3 along x over x = 6..14, z = -4..4, its high end and
// both sides.
TSmartPtr<CPolyMesh> BuildRamp() {
	// Dark, as the buildings' wood is: the camp's frame's bloom roughly doubles it.
	static const unsigned char s_aWood[3] = {100, 74, 46};
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;
	auto face = [&](std::initializer_list<Vec3f> corners, const Vec3f& normal, float shade) {
		const UI16 base = UI16(vertices.size());
		UI32 colour = 0xFF000000u;
		for (UI32 c = 0; c < 3; ++c)
			colour |= UI32(float(s_aWood[c]) * shade + 0.5f) << (8 * c);
		for (const Vec3f& corner : corners) {
			SModelVertex v {};
			v.p[0] = corner.x;
			v.p[1] = corner.y;
			v.p[2] = corner.z;
			v.n[0] = normal.x;
			v.n[1] = normal.y;
			v.n[2] = normal.z;
			v.colour = colour;
			vertices.push_back(v);
		}
		for (UI32 i = 1; i + 1 < corners.size(); ++i)
			for (UI32 k : {0u, i, i + 1})
				indices.push_back(UI16(base + k));
	};
	const Vec3f slope(-0.3511234f, 0.9363292f, 0);
	face({Vec3f(6, 0, -4), Vec3f(6, 0, 4), Vec3f(14, 3, 4), Vec3f(14, 3, -4)}, slope, 1.0f);
	// The seams between its boards, a little off the slope.
	for (int board = 1; board < 16; ++board) {
		const auto on = [&](float x, float z) { return Vec3f(x, 3.0f * (x - 6.0f) / 8.0f, z) + slope * 0.03f; };
		const float x = 6.0f + 0.5f * float(board);
		face({on(x - 0.025f, -4), on(x - 0.025f, 4), on(x + 0.025f, 4), on(x + 0.025f, -4)}, slope, 0.55f);
	}
	face({Vec3f(14, 0, -4), Vec3f(14, 3, -4), Vec3f(14, 3, 4), Vec3f(14, 0, 4)}, Vec3f(1, 0, 0), 0.7f);
	face({Vec3f(6, 0, 4), Vec3f(14, 0, 4), Vec3f(14, 3, 4)}, Vec3f(0, 0, 1), 0.8f);
	face({Vec3f(6, 0, -4), Vec3f(14, 3, -4), Vec3f(14, 0, -4)}, Vec3f(0, 0, -1), 0.8f);
	return BuildVertexColourMesh(vertices, indices);
}

// A building standing at its site, turned as the site says.
CSGPolyShape* Building(const char* name, TSmartPtr<CPolyMesh> (*build)(float), const SYardSite& site) {
	TSmartPtr<CPolyMesh> spMesh = build(site.yaw);
	if (!spMesh)
		return nullptr;
	const float a = site.yaw * 3.1415927f / 180.0f;
	Matrix43 m = Matrix43::Identity();
	m.SetRow(0, Vec3f(std::cos(a), 0, -std::sin(a)));
	m.SetRow(2, Vec3f(std::sin(a), 0, std::cos(a)));
	m.SetRow(3, Vec3f(site.x, 0, site.z));
	CSGPolyShape* pShape = new CSGPolyShape(name);
	pShape->SetMesh(spMesh);
	pShape->SetTransform(m);
	return pShape;
}

// A placement naming the object definition the level spawns there.
CSGMetaRef* Placement(const char* name, const char* reference, const Matrix43& at) {
	CSGMetaRef* pRef = new CSGMetaRef();
	pRef->SetName(name);
	pRef->m_strReference = reference;
	pRef->SetTransform(at);
	return pRef;
}

// The stage's "gdecor" instances, each a copy of its definition's model
// placed as the world places it; false (with the reason) when the stage or
// a model cannot be had.
bool CampDecor(const char* pszStage, FCampModel pfnModel, TArray<TSmartPtr<CSGObject>>& decor, std::string& error) {
	std::ifstream file(pszStage);
	std::stringstream text;
	text << file.rdbuf();
	if (!file || text.str().empty()) {
		error = std::string("no camp stage ") + pszStage;
		return false;
	}
	TSmartPtr<CDatabase> spDb = new CDatabase();
	RegisterDecorNodeKinds(*spDb);
	{
		CDBConsole console(spDb, 0);
		console.Execute(text.str().c_str());
	}
	const DBRef decors = spDb->GetRoot().ResolvePath("/game.mission.decors");
	for (I32 i = 0; i < decors.GetChildCount(); ++i) {
		const DBRef item = decors.GetChild(i);
		if (!IsKindOf(item.Get(), &CDBGameDecor::s_ClassDesc))
			continue;
		const CDBGameDecor& instance = static_cast<const CDBGameDecor&>(*item.Get());
		static const String s_strDefault("/game.decor.default"), s_strMesh("mesh"), s_strNone;
		const DBRef def = spDb->GetRoot().ResolvePath(item.GetString("def", s_strDefault));
		const DBRef model = def.FindChild(def.GetString("mesh", s_strMesh));
		const String& url = model.GetString("url", s_strNone);
		const char* pszPath = url.GetText() + (url.StartsWith("file:") ? 5 : 0);
		TSmartPtr<CSGObject> spCopy = pfnModel ? pfnModel(pszPath) : TSmartPtr<CSGObject>();
		if (!spCopy) {
			error = std::string("no model for the decor ") + item.Get()->GetName().GetText();
			return false;
		}
		spCopy->GetSpatial()->SetTransform(instance.ComputeTransform());
		decor.Add(spCopy);
	}
	return true;
}

} // namespace

TSmartPtr<CGameCuller> BuildBasecampScene(CPolyMesh* pCrate, const char* pszStage, FCampModel pfnModel, std::string& error) {
	// The yard's 6 x 6 tiles of 8 are the culler's cells and the ground's.
	constexpr UI32 CELLS = 6;
	constexpr UI32 CELL_SIZE = 8;
	constexpr float HALF = 24.0f;
	TSmartPtr<CPolyMesh> spPond = BuildPond();
	TSmartPtr<CSGAnimation> spGate = BuildGate();
	TSmartPtr<CPolyMesh> spRamp = BuildRamp();
	if (!pCrate || !spPond || !spGate || !spRamp)
		return nullptr;
	TSmartPtr<CGameCuller> spRoot = MakeRef<CGameCuller>();
	spRoot->SetName("basecamp");
	spRoot->SetGrid(Vec3f(-HALF, 0, -HALF), CELL_SIZE, CELLS, CELLS);
	// What is drawn goes in as static scenery that the bake merges cell by
	// cell, in the layers the level's own nodes draw in. The pond comes
	// first: its cell's merged mesh keeps the game's scrolling material of
	// the first mesh it takes.
	const auto scenery = [&](CSGObject* pObject) {
		SG::ForEach(pObject, [](CSGObject* pNode, void*) { pNode->SetLayerMask(GAME_WORLD_SCENE_LAYERS); }, nullptr);
		// Placed and sized first: its entry's cell is where its sphere lies.
		pObject->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		pObject->GetBoundingSphere();
		spRoot->AddChild(pObject);
	};
	CSGPolyShape* pPond = new CSGPolyShape("pond");
	pPond->SetMesh(spPond);
	scenery(pPond);
	TSmartPtr<CPolyMesh> spGround = BuildPlainGround(CELLS, float(CELL_SIZE), YARD_TEXTURE_PATH, true);
	if (!spGround)
		return nullptr;
	CSGPolyShape* pGround = new CSGPolyShape("ground");
	pGround->SetMesh(spGround);
	scenery(pGround);
	// Crates stacked by the road and along the yard's edge, off the ramp.
	static const float s_aCrates[][3] = {{-4, -12, 0}, {-1.8f, -12, 20}, {-16, 4, 45}, {-18, 14, 10}, {21, 20, 30},
		{0, 18, 0}};
	for (UI32 i = 0; i < sizeof(s_aCrates) / sizeof(s_aCrates[0]); ++i) {
		char name[16];
		std::snprintf(name, sizeof(name), "crate%u", unsigned(i));
		const float a = s_aCrates[i][2] * 3.1415927f / 180.0f;
		Matrix43 m = Matrix43::Identity();
		m.SetRow(0, Vec3f(std::cos(a), 0, -std::sin(a)));
		m.SetRow(2, Vec3f(std::sin(a), 0, std::cos(a)));
		m.SetRow(3, Vec3f(s_aCrates[i][0], 1, s_aCrates[i][1]));
		CSGPolyShape* pShape = new CSGPolyShape(name);
		pShape->SetMesh(pCrate);
		pShape->SetTransform(m);
		scenery(pShape);
	}
	// The stations' buildings, each at its own site. They stand whatever a
	// station's upgrade level: the objects a level shows are the level's
	// game objects, which carry no model of their own.
	const struct {
		const char* name;
		TSmartPtr<CPolyMesh> (*build)(float);
		const SYardSite& site;
	} buildings[] = {
		{"barracks_hut", BuildBarracksHut, YARD_BARRACKS},
		{"recruitment_tent", BuildRecruitmentTent, YARD_RECRUITMENT},
		{"headquarters", BuildHeadquarters, YARD_HEADQUARTERS},
		{"hospital_tent", BuildHospitalTent, YARD_HOSPITAL},
		{"armory_shed", BuildArmoryShed, YARD_ARMORY},
		{"landing_pad", BuildLandingPad, YARD_DEPLOYMENT},
	};
	for (const auto& building : buildings) {
		CSGPolyShape* pShape = Building(building.name, building.build, building.site);
		if (!pShape)
			return nullptr;
		scenery(pShape);
	}
	// The yard's decor as the stage places it: a baked culler turns the
	// stage's instances away, so the bake alone shows them.
	if (pszStage) {
		TArray<TSmartPtr<CSGObject>> decor;
		if (!CampDecor(pszStage, pfnModel, decor, error))
			return nullptr;
		for (const TSmartPtr<CSGObject>& spDecor : decor)
			scenery(spDecor);
	}
	// The gate goes into its cell's merged node whole, still animated.
	scenery(spGate);
	CSGPolyShape* pRamp = new CSGPolyShape("ramp");
	pRamp->SetMesh(spRamp);
	scenery(pRamp);
	// The sky merges into the cell of the yard's centre in a layer of its
	// own, which keeps it a mesh apart from that cell's scenery and out of
	// the shadow and light-map passes.
	TSmartPtr<CSGPolyShape> spSky = BuildSky();
	if (!spSky)
		return nullptr;
	spSky->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	spSky->GetBoundingSphere();
	spRoot->AddChild(spSky.Get());

	// What the level reads rather than draws (placements, collision,
	// cameras) stays a child of the baked culler: a group without a place of
	// its own joins the culler as no scenery, so the bake writes it as it is.
	CSGGroup* pFixed = new CSGGroup();
	pFixed->SetName("fixed");
	// Placements the level spawns its objects at; the stored one, under a
	// hidden group, only when the level asks for hidden ones too.
	pFixed->AddChild(Placement("crate_1", "crate", At(8, 0, -16)));
	pFixed->AddChild(Placement("crate_2", "crate", At(10, 0, -16)));
	CSGNode* pStore = new CSGNode("store");
	pStore->SetHidden(true);
	pStore->AddChild(Placement("crate_3", "crate", At(12, 0, -16)));
	pFixed->AddChild(pStore);
	// The shed's collision: a box only for collision, hidden once built, and
	// a visible collider that keeps its own place.
	CSGNode* pShed = new CSGNode("shed");
	pShed->SetTransform(At(-16, 0, -16));
	CSGSpatial* pBox = new CSGSpatial("BoxCollision");
	pBox->SetTransform(At(0, 1, 0));
	pBox->m_Box.m_vExtent = Vec3f(2, 1, 2);
	pBox->SetUInt("vorn_eCollisionType", COLLISION_BOX);
	pBox->SetBool("vorn_bSolid", true);
	pBox->SetBool("vorn_bTestObjects", true);
	pShed->AddChild(pBox);
	CSGSpatial* pCollider = new CSGSpatial("collider");
	pCollider->SetTransform(At(0, 1, 3));
	pCollider->m_Box.m_vExtent = Vec3f(0.5f, 0.5f, 0.5f);
	pCollider->SetUInt("vorn_eCollisionType", COLLISION_SPHERE);
	pCollider->SetBool("vorn_bIntersectionOnly", true);
	pShed->AddChild(pCollider);
	pFixed->AddChild(pShed);
	// A view over the yard from its south-east corner towards the gate, the
	// sky dome above the far edge ("camera_set view").
	CSGNode* pCameras = new CSGNode("cameras");
	CSGCamera* pView = new CSGCamera();
	pView->SetName("view");
	pView->SetPerspective(4.0f / 3.0f, 60.0f, 1.0f, 200.0f);
	pView->LookAtPoint(Vec3f(16, 10, -28), Vec3f(-3, 0, 8));
	pCameras->AddChild(pView);
	// The camp from above its north-west corner, the pond in front
	// ("camera_set cam_overlook").
	CSGCamera* pOverlook = new CSGCamera();
	pOverlook->SetName("cam_overlook");
	pOverlook->SetPerspective(4.0f / 3.0f, 60.0f, 1.0f, 200.0f);
	pOverlook->LookAtPoint(Vec3f(30, 14, 30), Vec3f(8, 0, 8));
	pCameras->AddChild(pOverlook);
	pFixed->AddChild(pCameras);
	CSGNode* pStatic = new CSGNode("static");
	CSGCollision* pCollision = new CSGCollision();
	pCollision->SetName("collision");
	pCollision->m_spCollision = BuildCollision().Get();
	pStatic->AddChild(pCollision);
	pFixed->AddChild(pStatic);
	spRoot->AddChild(pFixed);
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
