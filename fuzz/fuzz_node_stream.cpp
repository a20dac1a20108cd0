// Node streams from untrusted bytes (saves, network messages): the input is
// read as a whole node stream, on its own and into an existing node.
// Whatever WriteNode reports as written must read back equal (names,
// parameters and persistent children, all the way down); the read nesting
// must come back to 0 and no template in the data may add a node type.
// Level locators and paths read as their own kinds: every instance read
// answers finite angles, a locator's legacy cell keys convert on a copy, and
// every container re-syncs its items with their definitions. Base-camp
// station definitions ("ui_station") read as their own kind, and each of the
// first few is set up on a world of 200 named locators (patterns full of "*"
// must end), updated ten times and drawn once on the plain device: at most
// 999 levels, and the station lets go of everything it took. Game lights
// ("glight") are turned and drawn 30 times on that world with a step from
// the input: every corner drawn is finite and no keyframe row hangs.
// World-map cameras ("world_map_camera") read as their own kind; the
// stream's "camera_limit" locators (coincident, collinear, off the finite
// numbers) bound each of them and a fresh one: the limits end and a frame
// leaves the focus and the zoom finite.
// Camera paths are built on that world from the stream's nodes whose
// children carry a "name" and sampled along and past their ends: every
// sample finite. Base-camp camera definitions read as their own kind.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/render/RenderContext.h"
#include "fuzz/FuzzHelpers.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIDefNodes.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorld.h"
#include "game/world/camera/BaseCampCamera.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/level/GameLocator.h"
#include "game/world/level/GamePaths.h"
#include "game/world/scene/Decor.h"
#include "game/world/scene/GameFog.h"
#include "game/world/worldmap/WorldMapCamera.h"

#include <cmath>
#include <cstdio>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

// The written tree against the one read back: the persistent children only,
// as Write leaves the others out.
bool SameTree(const CDBNode* pWritten, const CDBNode* pRead) {
	std::vector<std::pair<const CDBNode*, const CDBNode*>> open{{pWritten, pRead}};
	while (!open.empty()) {
		const auto [a, b] = open.back();
		open.pop_back();
		if (!(a->GetName() == b->GetName()) || !fuzz::SameParameters(*a, *b))
			return false;
		UI32 j = 0;
		for (UI32 i = 0; i < a->GetNumChildren(); ++i) {
			const CDBNode* pChild = a->GetChildAt(i);
			if (!pChild->IsPersistent())
				continue;
			if (j >= b->GetNumChildren())
				return false;
			open.push_back({pChild, b->GetChildAt(j++)});
		}
		if (j != b->GetNumChildren())
			return false;
	}
	return true;
}

bool IsFinite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Angles, legacy conversion and re-syncing over the instances of a tree.
void ExerciseInstances(CDBNode* pRoot) {
	std::vector<CDBNodePtr> open{CDBNodePtr(pRoot)};
	UI32 visited = 0;
	while (!open.empty() && visited++ < 4096) {
		const CDBNodePtr spNode = open.back();
		open.pop_back();
		if (IDBGameInstance* pInstance = AsGameInstance(spNode.Get())) {
			if (!IsFinite(pInstance->GetRotation()) || !IsFinite(pInstance->GetRotationRadians()))
				std::abort();
			if (db::CDBGameLocator* pLocator = AsGameLocator(spNode.Get())) {
				const TSmartPtr<db::CDBGameLocator> spCopy = CDBGameLocatorContainer::CloneLocator(pLocator);
				const db::CDBGameLocator empty;
				if (spCopy) {
					spCopy->SyncFrom(&empty);
					if (!IsFinite(spCopy->GetRotation()))
						std::abort();
				}
			}
			if (IsKindOf(pInstance, &CDBGamePath::s_ClassDesc))
				static_cast<CDBGamePath*>(pInstance)->RefreshFromDefinitions();
		}
		for (UI32 i = 0; i < spNode->GetNumChildren(); ++i)
			open.push_back(CDBNodePtr(spNode->GetChildAt(i)));
	}
	// The locators below the tree's top as a container's items.
	const TSmartPtr<CDBGameLocatorContainer> spContainer = MakeRef<CDBGameLocatorContainer>();
	spContainer->SetItemsNode(DBRef(pRoot));
	spContainer->RefreshFromDefinitions();
}

// The stations' world and the 2D batcher their markers draw with, made once.
class CStationFuzzHost : public IUIAppHost {
public:
	CStationFuzzHost() : m_spBoxes(new CGenboxCollection()), m_spDb(new CDatabase()) {
		CRender::Install(&m_Render);
		for (const char* name : {"ICON_STRUCTURE_BUTTON_CLEAN", "ICON_DOT", "ICON_DOT_BG", "ICON_MAIL_FILLEDCIRCLE"}) {
			TSmartPtr<SGenbox> spBox(new SGenbox());
			spBox->m_uiWidth = spBox->m_uiHeight = 24;
			spBox->m_fDrawWidth = spBox->m_fDrawHeight = 24.0f;
			m_spBoxes->Add(name, spBox);
		}
		m_spDraw = new CDrawBase(64, true);
		m_spDraw->Init(nullptr, m_spBoxes, false);
		SetUIAppHost(this);

		RegisterWorldClasses(m_spDb);
		RegisterGameObjects(m_spDb);
		RegisterGameLocatorKinds(*m_spDb);
		RegisterGameLightKinds(*m_spDb);
		RegisterGameFogDefKind(*m_spDb);
		RegisterGameFogObject(m_spDb);
		RegisterDecorDefKind(*m_spDb);
		m_DecorDef = m_spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_decor_def", "rock");
		m_DecorDef.SetString("mesh", "model");
		m_FogDef = m_spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_objfog_def", "bank");
		const std::pair<DBRef, const char*> meshes[] = {{m_DecorDef, "model"}, {m_FogDef, "mesh"}};
		for (const auto& [owner, name] : meshes) {
			TSmartPtr<CSGNode> spBox = MakeRef<CSGNode>("box");
			spBox->m_Box.m_vExtent = Vec3f(1.0f, 1.0f, 1.0f);
			TSmartPtr<CDBResource> spMesh(new CDBResource());
			spMesh->SetName(name);
			spMesh->SetObject(spBox);
			owner.AddChild(DBRef(spMesh.Get()), false);
		}
		const DBRef def = m_spDb->GetRoot().GetOrCreateChild("defs").GetOrCreateChild("crate");
		def.SetString("type", "game_obj");
		const DBRef level = m_spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		const DBRef locators = level.GetOrCreateChild("locators");
		char szName[32];
		for (int i = 0; i < 200; ++i) {
			std::snprintf(szName, sizeof(szName), "%s_%03d", i % 3 == 0 ? "hq" : i % 3 == 1 ? "bk_lvl" : "x_y", i);
			const DBRef locator = locators.CreateChild("gloc", szName);
			if (i % 2 == 0)
				locator.SetString("def", "/defs.crate");
			if (auto* pLocator = AsGameLocator(locator))
				pLocator->SetPosition(Vec3f(float(i % 20) + 0.5f, 0.0f, float(i / 20) + 0.5f));
		}
		m_spWorld = MakeRef<CGameWorld>();
		if (!m_spWorld->Init(level))
			std::abort();
		m_spCamera = MakeRef<CSGCamera>();
		m_spCamera->LookAt(Vec3f(-10, 75, -10), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
		m_spCamera->UpdateDirtyTransforms();
	}

	CDrawBase* GetUIDraw() override { return m_spDraw; }
	CFontCollection* GetUIFonts() override { return nullptr; }
	CGenboxCollection* GetUIGenboxes() override { return m_spBoxes; }
	CDraw3D* GetDraw3D(UI32) const override { return nullptr; }
	SInputDeviceTracker& GetInputDeviceTracker() override { return m_Tracker; }
	double GetClock() const override { return 0.0; }
	void SetClock(double) override {}
	CSimulation* GetSimulation() override { return nullptr; }
	void GoToStage(const String&) override {}
	I32 SaveGame() override { return 0; }
	void ExitToTitle() override {}
	void DrawBlurPanel(CDrawBase&, const Rect&, I32, const Color4&, const Color4&) override {}

	void RunStation(const DBRef& definition, I32 index) {
		TSmartPtr<CBaseCampStation> spStation = MakeRef<CBaseCampStation>();
		if (!spStation->Setup(m_spWorld, definition, index))
			return;
		if (spStation->GetLevels().GetCount() >= UI32(CBaseCampStation::MAX_LEVEL_CHILD))
			std::abort();
		spStation->SetPulsing(index % 2 == 0);
		for (int i = 0; i < 10; ++i)
			spStation->Update(m_spWorld, 1.0f / 60.0f);
		(void)spStation->GetTapCommand();
		(void)spStation->GetMarkerPosition();
		m_spDraw->DrawBeginUntracked();
		spStation->DrawHud(m_spCamera);
		m_spDraw->DrawEndUntracked(0);
	}

	// Turns the light and draws it 30 times into the plain batcher: every
	// corner it hands the batcher must be finite. A light with keyframe
	// children plays them as its own definition.
	void RunLight(db::CDBGameLight* pLight, const Vec3f& angles, float dt) {
		pLight->SetRotation(angles);
		if (!IsFinite(pLight->GetRotation()))
			std::abort();
		if (pLight->GetNumChildren() > 0)
			pLight->SetDef(DBRef(pLight));
		m_spDraw->SetVertexCallback(
			[](SDrawVertex* pCorner, void*) {
				if (!std::isfinite(pCorner->x) || !std::isfinite(pCorner->y))
					std::abort();
			},
			nullptr);
		m_spDraw->DrawBeginUntracked();
		for (int i = 0; i < 30; ++i)
			pLight->UpdateAndDraw(m_spWorld, *m_spDraw, Vec2f(2.0f, 2.0f), Vec2f(64.0f, 64.0f), dt);
		m_spDraw->DrawEndUntracked(0);
		m_spDraw->ClearVertexCallback();
	}

	// The stream's decor placed with the host's definition in the world,
	// which is culled once; then the instance leaves the world again.
	void RunDecor(CDBGameDecor* pDecor) {
		pDecor->SetDef(m_DecorDef);
		pDecor->AttachToWorld(m_spWorld);
		CullWorld();
		pDecor->AttachToWorld(nullptr);
	}

	// A fog volume placed by the stream's keys: its values within their
	// bounds, its records finite after a colour pass's cull.
	void RunFog(const DBRef& keys) {
		CWorldLocator at;
		at.m_strName = String("fog");
		at.m_transform = Matrix43::Identity();
		at.m_def = keys;
		CWorldObject* pObject = m_spWorld->CreateObject(m_FogDef, &at, CWorld::LOCAL_ID);
		if (!IsKindOf(pObject, &CGameFog::s_ClassDesc))
			std::abort();
		CGameFog* pFog = static_cast<CGameFog*>(pObject);
		const Color4& tint = pFog->GetTint();
		for (Real value : {pFog->GetNear(), pFog->GetFar(), pFog->GetBoost()})
			if (!std::isfinite(value) || value < 0.0f)
				std::abort();
		for (Real value : {pFog->GetMinDensity(), pFog->GetMaxDensity()})
			if (!(value >= 0.0f && value <= 1.0f))
				std::abort();
		if (!std::isfinite(tint.a) || !std::isfinite(tint.r) || !std::isfinite(tint.g) || !std::isfinite(tint.b))
			std::abort();
		SSGRenderContext context;
		context.m_uiLayerMask = 1;
		pFog->Cull(m_spCamera, &context);
		const CASInstanceEnv* pEnv = pFog->GetInstanceEnv();
		if (pEnv)
			for (Real value : {pEnv->m_afFog[0], pEnv->m_afFog[1], pEnv->m_afFog[2], pEnv->m_afFog[3], pEnv->m_fFogExponent})
				if (!std::isfinite(value))
					std::abort();
		CullWorld();
		m_spWorld->RemoveObject(pObject);
	}

	// A camera path whose keys name the host world's locators (or none):
	// keys only for the names that are locators, and every sample of a path
	// with keys finite, wherever along it and past its ends.
	void RunCameraPath(const DBRef& path) {
		const TSmartPtr<CCameraPath> spPath = MakeRef<CCameraPath>(m_spWorld.Get(), path);
		if (spPath->GetKeyCount() > UI32(path.GetChildCount()) + 2)
			std::abort();
		const Real last = spPath->GetLastParameter();
		for (Real x : {0.0f, 0.37f, 1.0f, last, last + 1.5f, -5.0f, 1e30f, -1e30f, INFINITY, NAN}) {
			SCameraPathKey key;
			if (!spPath->Sample(x, key))
				continue;
			if (!IsFinite(key.m_vPosition) || !IsFinite(key.m_vLookAt) || !std::isfinite(key.m_fFov) ||
				!std::isfinite(key.m_fNear) || !std::isfinite(key.m_fFar))
				std::abort();
		}
	}

private:
	void CullWorld() {
		if (CSGGroup* pRoot = m_spWorld->GetSceneRoot()) {
			pRoot->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
			pRoot->UpdateAndCull(m_spCamera, nullptr);
		}
	}

	CRender m_Render;
	SInputDeviceTracker m_Tracker;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDrawBase> m_spDraw;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CGameWorld> m_spWorld;
	TSmartPtr<CSGCamera> m_spCamera;
	DBRef m_DecorDef;
	DBRef m_FogDef;
};

CStationFuzzHost& FuzzHost() {
	static CStationFuzzHost s_Host;
	return s_Host;
}

// The first few lights of the tree, turned by angles and drawn with a step
// taken from the input's own bytes.
void ExerciseLights(CDBNode* pRoot, const uint8_t* data, size_t size) {
	float words[4] = {0.0f, 0.0f, 0.0f, 1.0f / 30.0f};
	if (size >= sizeof(words))
		std::memcpy(words, data + size - sizeof(words), sizeof(words));
	std::vector<CDBNodePtr> open{CDBNodePtr(pRoot)};
	UI32 visited = 0;
	I32 lights = 0;
	while (!open.empty() && visited++ < 4096 && lights < 8) {
		const CDBNodePtr spNode = open.back();
		open.pop_back();
		if (IsKindOf(spNode.Get(), &db::CDBGameLight::s_ClassDesc)) {
			FuzzHost().RunLight(static_cast<db::CDBGameLight*>(spNode.Get()), Vec3f(words[0], words[1], words[2]), words[3]);
			++lights;
		}
		for (UI32 i = 0; i < spNode->GetNumChildren(); ++i)
			open.push_back(CDBNodePtr(spNode->GetChildAt(i)));
	}
}

// The first few station definitions of the tree, each run on the world.
void ExerciseStations(CDBNode* pRoot) {
	CStationFuzzHost& s_Host = FuzzHost();
	std::vector<CDBNodePtr> open{CDBNodePtr(pRoot)};
	UI32 visited = 0;
	I32 stations = 0;
	while (!open.empty() && visited++ < 4096 && stations < 4) {
		const CDBNodePtr spNode = open.back();
		open.pop_back();
		if (IsKindOf(spNode.Get(), &DBBaseCampStationDef::s_ClassDesc))
			s_Host.RunStation(DBRef(spNode.Get()), stations++);
		for (UI32 i = 0; i < spNode->GetNumChildren(); ++i)
			open.push_back(CDBNodePtr(spNode->GetChildAt(i)));
	}
}

// The first few camera paths of the tree (a node whose children carry a
// "name") on the host's world; camera definitions read as their own kind.
void ExerciseCameraPaths(CDBNode* pRoot) {
	std::vector<CDBNodePtr> open{CDBNodePtr(pRoot)};
	UI32 visited = 0;
	I32 paths = 0;
	while (!open.empty() && visited++ < 4096 && paths < 8) {
		const CDBNodePtr spNode = open.back();
		open.pop_back();
		const DBRef node(spNode.Get());
		if (node.GetChildCount() > 0 && node.GetChild(0).HasParameter("name")) {
			FuzzHost().RunCameraPath(node);
			++paths;
		}
		if (IsKindOf(spNode.Get(), &db::CDBBasecampCameraDef::s_ClassDesc) &&
			static_cast<db::CDBBasecampCameraDef*>(spNode.Get())->GetCapability5() != 0)
			std::abort();
		for (UI32 i = 0; i < spNode->GetNumChildren(); ++i)
			open.push_back(CDBNodePtr(spNode->GetChildAt(i)));
	}
}

const String s_strNoType;

// The first few decor instances and fog locators of the tree on the host's
// world. A locator places a volume when it holds any of the fog's keys.
void ExerciseDecorAndFog(CDBNode* pRoot) {
	static const char* const s_apFogKeys[] = {"minDensity", "maxDensity", "near", "far", "fogBoost", "fogTint"};
	std::vector<CDBNodePtr> open{CDBNodePtr(pRoot)};
	UI32 visited = 0;
	I32 placed = 0;
	while (!open.empty() && visited++ < 4096 && placed < 8) {
		const CDBNodePtr spNode = open.back();
		open.pop_back();
		if (IsKindOf(spNode.Get(), &CDBGameDecor::s_ClassDesc)) {
			FuzzHost().RunDecor(static_cast<CDBGameDecor*>(spNode.Get()));
			++placed;
		} else if (AsGameLocator(spNode.Get())) {
			const DBRef keys(spNode.Get());
			for (const char* key : s_apFogKeys)
				if (keys.HasParameter(key)) {
					FuzzHost().RunFog(keys);
					++placed;
					break;
				}
		}
		for (UI32 i = 0; i < spNode->GetNumChildren(); ++i)
			open.push_back(CDBNodePtr(spNode->GetChildAt(i)));
	}
}

void ExerciseWorldMapCameras(CDBNode* pRoot) {
	std::vector<CDBNodePtr> open{CDBNodePtr(pRoot)};
	std::vector<TSmartPtr<CWorldMapCamera>> cameras{MakeRef<CWorldMapCamera>()};
	TArray<Vec3f> limits;
	UI32 visited = 0;
	while (!open.empty() && visited++ < 4096) {
		const CDBNodePtr spNode = open.back();
		open.pop_back();
		if (IsKindOf(spNode.Get(), &CWorldMapCamera::s_ClassDesc) && cameras.size() < 8)
			cameras.push_back(TSmartPtr<CWorldMapCamera>(static_cast<CWorldMapCamera*>(spNode.Get())));
		else if (db::CDBGameLocator* pLocator = AsGameLocator(spNode.Get()))
			if (DBRef(pLocator).GetString("nulltype", s_strNoType) == String("camera_limit"))
				limits.Add(pLocator->GetPosition());
		for (UI32 i = 0; i < spNode->GetNumChildren(); ++i)
			open.push_back(CDBNodePtr(spNode->GetChildAt(i)));
	}
	for (const TSmartPtr<CWorldMapCamera>& spCamera : cameras) {
		spCamera->LoadLimitPoints(limits);
		spCamera->Update(nullptr, 1.0f / 60.0f);
		if (!IsFinite(spCamera->GetFocus()) || !std::isfinite(spCamera->GetZoom()))
			std::abort();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x100000)
		return 0;
	CDatabase db;
	// Settings pages keep their toggles and sliders as these kinds.
	RegisterUINodeKinds(db);
	RegisterGameLocatorKinds(db);
	RegisterBaseCampStationDef(db);
	RegisterGameLightKinds(db);
	RegisterDecorNodeKinds(db);
	RegisterBaseCampCameraDef(db);
	if (!db.GetObjectFactory().FindCreator(CWorldMapCamera::s_Creator.GetClassId()))
		db.RegisterCreator(&CWorldMapCamera::s_Creator);
	{
		CConstBufferStream stream(data, UI32(size));
		CDBNodePtr node = db.ReadNode(&stream);
		if (CDBNode::GetRecursionCounter() != 0)
			std::abort();
		if (node && node->IsPersistent()) {
			CMemoryStream out;
			if (db.WriteNode(&out, DBRef(node))) {
				out.Seek(0, SEEK_ORIGIN_START);
				CDBNodePtr back = db.ReadNode(&out);
				if (!back || !SameTree(node, back))
					std::abort();
			}
		}
		if (node) {
			ExerciseInstances(node);
			ExerciseStations(node);
			ExerciseLights(node, data, size);
			ExerciseWorldMapCameras(node);
			ExerciseDecorAndFog(node);
			ExerciseCameraPaths(node);
		}
	}
	{
		CConstBufferStream stream(data, UI32(size));
		CDBNodePtr target = db.CreateNode("node");
		db.GetRootNode()->AddChild(target);
		db.ReadNodeInto(&stream, DBRef(target), true);
		if (CDBNode::GetRecursionCounter() != 0)
			std::abort();
	}
	// Only the creators of the database's own table: templates registered nothing.
	if (db.GetObjectFactory().FindCreator(FourCC("SOLD")))
		std::abort();
	return 0;
}
