// makemodels OUTPUT_DIR [WORLDMAP_TILES [MISSION_TILES [CAMP_STAGE]]]: builds
// the sample models with the engine's own scene classes and writes them as the engine writes scene streams, under
// OUTPUT_DIR/models/samples/, for the content build to pack into objects.bar.
//   scene.qdc  a node "root" holding a group of two lights, a marker with
//              parameters, a marker reference, a text, a closed curve, a
//              camera and a collision node.
//   crate.qdc, ground.qdc, crate.tga  the sample meshes (MeshModels.cpp).
//   walker.qdc the animated walker (Walker.h).
//   gate.qdc   the gate that opens by itself, with its collision nodes (Gate.h).
//   dome.qdc   a sample sky dome no stage names (the mesh tests draw it): a shape "dome".
//   basecamp.qdc the base camp baked under the game's culler: ground, crates,
//              buildings, the stage's decor (CAMP_STAGE), its sky (Sky.h), its placements,
//              cameras and static collision
//              (Basecamp.h); yard.tga the texture of its ground (Yard.h).
//   camp.qdc, rooms.qdc, blob.tga the crate standing in cullers (Camp.h).
//   title.qdc  the title screen: the camp's vista (Vista.h) and the camera "Ortho"
//              (Title.h).
//   intro.qdc  the intro cutscene: the camp's vista and its camera rig
//              (Intro.h).
//   jungle_crate.qdc, terminal.qdc, spore_pod.qdc, nest.qdc, fire_patch.qdc,
//              remains.qdc, watchtower.qdc, relic.qdc the missions'
//              level objects (Objects.h).
//   door.qdc   the missions' door with its two leaves (Gate.h).
//   rock.qdc, tree.qdc, fog_bank.qdc the camp's decor and fog bank (Dressing.h).
//   palm.qdc, jungle_tree.qdc, bush.qdc, fern.qdc, boulder.qdc the jungle's
//              decor (JungleDecor.h).
//   worldmap.qdc the world map's terrain over the tile-map blob WORLDMAP_TILES
//              (Worldmap.h); written only when that file is named.
#include "engine/core/io/FileDevice.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"
#include "tools/models/Pond.h"
#include "tools/models/Gate.h"
#include "tools/models/Walker.h"
#include "engine/world/collision/StaticCollision.h"
#include "tools/models/Basecamp.h"
#include "tools/models/Camp.h"
#include "tools/models/Jungle.h"
#include "tools/models/JungleDecor.h"
#include "tools/models/Dressing.h"
#include "tools/models/Objects.h"
#include "tools/models/Worldmap.h"
#include "tools/models/Title.h"
#include "tools/models/Intro.h"
#include "tools/models/Yard.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace vorn;

namespace {

Matrix43 At(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

template <class T> T* Placed(const char* name, const Matrix43& m) {
	T* p = new T();
	p->SetName(name);
	p->SetTransform(m);
	return p;
}

TSmartPtr<CSGNode> BuildScene() {
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("root");
	CSGGroup* pLights = new CSGGroup("lights");
	for (UI32 id = 1; id <= 2; ++id) {
		CSGLight* pLight = Placed<CSGLight>(id == 1 ? "key" : "fill", At(id == 1 ? 4.0f : -4.0f, 6.0f, 0.0f));
		pLight->m_uiId = id;
		pLight->m_Local.m_Sphere.m_fRadius = 1.0f;
		pLights->AddChild(pLight);
	}
	spRoot->AddChild(pLights);
	CSGMeta* pMarker = Placed<CSGMeta>("spawn", At(0.0f, 0.0f, 2.0f));
	pMarker->SetString("type", "spawn_point");
	pMarker->SetReal("spin", 45.0f);
	spRoot->AddChild(pMarker);
	CSGMetaRef* pCrate = Placed<CSGMetaRef>("crate", At(2.0f, 0.0f, -1.0f));
	pCrate->m_strReference = String("crate");
	spRoot->AddChild(pCrate);
	CSGText* pText = Placed<CSGText>("sign", At(0.0f, 2.0f, -3.0f));
	pText->m_strText = String("Depot");
	pText->m_uiValue = 1;
	spRoot->AddChild(pText);
	CSGCurve* pPath = new CSGCurve();
	pPath->SetName("patrol");
	for (const Vec3f& p : {Vec3f(0, 0, 0), Vec3f(3, 0, 4), Vec3f(0, 0, 8)})
		pPath->m_aPoints.Add(p);
	pPath->ComputeSegments();
	spRoot->AddChild(pPath);
	CSGCamera* pCamera = new CSGCamera();
	pCamera->SetName("view");
	pCamera->SetPerspective(1.5f, 60.0f, 1.0f, 200.0f);
	pCamera->LookAtPoint(Vec3f(0, 8, -12), Vec3f(0, 0, 0));
	spRoot->AddChild(pCamera);
	CSGCollision* pCollision = new CSGCollision();
	pCollision->SetName("collision");
	pCollision->m_spCollision = MakeRef<CCollisionResource>();
	spRoot->AddChild(pCollision);
	// World transforms and bounds as a first frame would leave them.
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

// The camp's dressing, which its stage names by these paths.
const struct {
	const char* path;
	TSmartPtr<CSGNode> (*build)();
} kCampDressing[] = {
	{"models/samples/rock.qdc", BuildRock},
	{"models/samples/tree.qdc", BuildTree},
	{"models/samples/fog_bank.qdc", BuildFogBank},
};

// The jungle's decor, which the mission stage's definitions name.
const struct {
	const char* path;
	TSmartPtr<CSGNode> (*build)();
} kJungleDecor[] = {
	{"models/samples/palm.qdc", BuildJunglePalm},
	{"models/samples/jungle_tree.qdc", BuildJungleTree},
	{"models/samples/bush.qdc", BuildJungleBush},
	{"models/samples/fern.qdc", BuildJungleFern},
	{"models/samples/boulder.qdc", BuildJungleBoulder},
};

TSmartPtr<CSGObject> BuildCampModel(const char* pszPath) {
	for (const auto& model : kCampDressing)
		if (std::strcmp(model.path, pszPath) == 0)
			return TSmartPtr<CSGObject>(model.build().Get());
	return nullptr;
}

bool WriteModel(CResourceManager& manager, CFileDevice& device, const char* path, const CSerializable* pObject) {
	// Caught here rather than in a frame: the game would draw it unlit.
	const std::string unshaded = FindUnshadedMaterial(pObject);
	if (!unshaded.empty()) {
		std::fprintf(stderr, "makemodels: %s: %s names no shader\n", path, unshaded.c_str());
		return false;
	}
	TSmartPtr<CFile> spFile = device.OpenWriteAuto(path);
	if (!pObject || !spFile || !manager.GetObjectFactory().WriteToStream(pObject, spFile->GetStream())) {
		std::fprintf(stderr, "makemodels: cannot write %s\n", path);
		return false;
	}
	return true;
}

} // namespace

int main(int argc, char** argv) {
	if (argc < 2 || argc > 5) {
		std::fprintf(stderr, "usage: makemodels OUTPUT_DIR [WORLDMAP_TILES [MISSION_TILES [CAMP_STAGE]]]\n");
		return 2;
	}
	RecordMainThread();
	std::filesystem::create_directories(std::filesystem::path(argv[1]) / "models" / "samples");
	// The plain device: the models name no textures of a device of their own.
	CRender render;
	CRender::Install(&render);
	int status = 0;
	{
		ios::CFileDeviceIOS device(argv[1], argv[1]);
		RegisterCollisionSceneClasses();
		CResourceManager manager(nullptr);
		TSmartPtr<CSGNode> spScene = BuildScene();
		if (!WriteModel(manager, device, "models/samples/scene.qdc", spScene))
			status = 1;
		const std::string samples = (std::filesystem::path(argv[1]) / "models" / "samples").string();
		if (!WriteModel(manager, device, "models/samples/crate.qdc", BuildCrate()) ||
			!WriteModel(manager, device, "models/samples/ground.qdc", BuildGround()) ||
			!WriteCrateTexture((samples + "/" + CRATE_TEXTURE).c_str()) ||
			!WriteModel(manager, device, "models/samples/walker.qdc", BuildWalker()) ||
			!WriteModel(manager, device, "models/samples/gate.qdc", BuildSampleGate()))
			status = 1;
		TSmartPtr<CPolyMesh> spDome = BuildDome();
		TSmartPtr<CSGPolyShape> spDomeShape = MakeRef<CSGPolyShape>("dome");
		if (spDome)
			spDomeShape->SetMesh(spDome);
		if (!spDome || !WriteModel(manager, device, "models/samples/dome.qdc", spDomeShape))
			status = 1;
		TSmartPtr<CPolyMesh> spCrate = BuildCrate();
		std::string campError;
		TSmartPtr<CGameCuller> spCamp = BuildBasecampScene(spCrate, argc == 5 ? argv[4] : nullptr, BuildCampModel, campError);
		if (!campError.empty())
			std::fprintf(stderr, "makemodels: %s\n", campError.c_str());
		if (!WriteModel(manager, device, "models/samples/basecamp.qdc", spCamp) ||
			!WriteYardTexture((samples + "/" + YARD_TEXTURE).c_str()) ||
			!WriteGroundLayerTexture((samples + "/" + GROUND_LAYER_TEXTURES[0]).c_str(), 0) ||
			!WriteGroundLayerTexture((samples + "/" + GROUND_LAYER_TEXTURES[1]).c_str(), 1) ||
			!WritePondTexture((samples + "/" + POND_TEXTURE).c_str()))
			status = 1;
		if (!WriteModel(manager, device, "models/samples/camp.qdc", BuildCamp(spCrate)) ||
			!WriteModel(manager, device, "models/samples/rooms.qdc", BuildRooms(spCrate)) ||
			!WriteBlob((samples + "/" + BLOB_TEXTURE).c_str()))
			status = 1;
		if (!WriteModel(manager, device, "models/samples/title.qdc", BuildTitleScene()))
			status = 1;
		if (!WriteModel(manager, device, "models/samples/intro.qdc", BuildIntroScene()))
			status = 1;
		if (!WriteModel(manager, device, "models/samples/jungle_crate.qdc", BuildJungleCrate()) ||
			!WriteModel(manager, device, "models/samples/terminal.qdc", BuildTerminal()) ||
			!WriteModel(manager, device, "models/samples/spore_pod.qdc", BuildSporePod()) ||
			!WriteModel(manager, device, "models/samples/door.qdc", BuildMissionDoor()) ||
			!WriteModel(manager, device, "models/samples/nest.qdc", BuildNest()) ||
			!WriteModel(manager, device, "models/samples/fire_patch.qdc", BuildFirePatch()) ||
			!WriteModel(manager, device, "models/samples/remains.qdc", BuildRemains()) ||
			!WriteModel(manager, device, "models/samples/watchtower.qdc", BuildWatchtower()) ||
			!WriteModel(manager, device, "models/samples/relic.qdc", BuildRelic()))
			status = 1;
		for (const auto& model : kCampDressing)
			if (!WriteModel(manager, device, model.path, model.build()))
				status = 1;
		for (const auto& model : kJungleDecor)
			if (!WriteModel(manager, device, model.path, model.build()))
				status = 1;
		if (argc >= 3) {
			std::string error;
			TSmartPtr<CSGNode> spWorldmap = BuildWorldmapScene(argv[2], error);
			if (!spWorldmap)
				std::fprintf(stderr, "makemodels: %s\n", error.c_str());
			if (!spWorldmap || !WriteModel(manager, device, "models/samples/worldmap.qdc", spWorldmap))
				status = 1;
		}
		if (argc >= 4) {
			std::string error;
			TSmartPtr<CSGNode> spJungle = BuildJungleScene(argv[3], error);
			if (!spJungle)
				std::fprintf(stderr, "makemodels: %s\n", error.c_str());
			if (!spJungle || !WriteModel(manager, device, "models/samples/jungle_a.qdc", spJungle) ||
				!WriteModel(manager, device, "models/samples/beacon.qdc", BuildBeacon()))
				status = 1;
		}
	}
	CRender::Install(nullptr);
	return status;
}
