// The world's set-up from its level node: the scene copy, the collision
// system with the level's static collision, placements spawned from the
// scene, and collision bodies built from scene metadata.
#include "engine/world/World.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/cull/SGCuller.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/particles/ParticleManager.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/StaticCollision.h"
#include "engine/world/collision/Triangle.h"

namespace vorn {

// Copies the triangles out of the collision system's candidate set, whose
// scratch lives only until its next query.
TSmartPtr<CSGCandidateList> CWorld::CStaticQuery::QueryCandidates(const Vec3f& centre, UI32 uiMask, float fRadius) {
	CCollision* pCollision = m_pWorld->GetCollision();
	// No collision system gives a null list, while a query that finds nothing gives an empty one;
	// callers can tell the two apart.
	if (!pCollision)
		return TSmartPtr<CSGCandidateList>();
	CStaticCollision::ICandidates::Ptr spFound = pCollision->QueryCandidates(centre, uiMask, fRadius);
	TSmartPtr<CSGCandidateList> spList = MakeRef<CSGCandidateList>();
	if (!spFound)
		return spList;
	for (UI32 i = 0; i < spFound->GetTriangleCount(); ++i) {
		const CTriangle* pTriangle = spFound->GetTriangle(i);
		const Vec3f& vOffset = spFound->GetTriangleOffset(i);
		SSGCandidateTriangle entry;
		// The offset is taken off each corner: a vertex at (10, 0, 0) with offset (4, 0, 0) is
		// stored as (6, 0, 0).
		for (UI32 k = 0; k < 3; ++k)
			entry.m_avCorners[k] = pTriangle->m_avVertex[k] - vOffset;
		// The triangle's address serves as its id, so one triangle met in two queries gets the
		// same id both times. It is only for comparing.
		entry.m_uiId = UI64(reinterpret_cast<uintptr_t>(pTriangle));
		spList->m_aTriangles.Add(entry);
	}
	return spList;
}

namespace {

constexpr UI32 WORLD_STREAM_MAGIC = 0x444C5257; // "WRLD"
constexpr UI32 WORLD_STREAM_VERSION = 0x10000;

// The node itself is tested as well as its parents, so one hidden group hides everything below it.
bool IsHiddenFromRoot(const CSGObject* pNode) {
	for (const CSGObject* p = pNode; p; p = p->GetParentGroup())
		if (p->IsHidden())
			return true;
	return false;
}

// At least nine characters with "collision" anywhere, letters folded.
bool IsCollisionName(const String& name) {
	const char* psz = name.GetText();
	const I64 n = I64(name.GetLength());
	if (!psz || n < 9)
		return false;
	static const char kWord[] = "collision";
	// Tries each start that leaves room for nine letters: "WallCollision01" matches at position 4.
	for (I64 i = 0; i + 9 <= n; ++i) {
		I64 k = 0;
		for (; k < 9; ++k) {
			char c = psz[i + k];
			// Only A to Z are folded; other characters must match as they are.
			if (c >= 'A' && c <= 'Z')
				c = char(c + ('a' - 'A'));
			if (c != kWord[k])
				break;
		}
		if (k == 9)
			return true;
	}
	return false;
}

// Null and nodes without a placement give identity. BuildCollisionFromScene counts on this when a
// collision node has no parent.
Matrix43 WorldTransformOf(CSGObject* pNode) {
	if (!pNode)
		return Matrix43::Identity();
	if (IsKindOf(pNode, &CSGNode::s_ClassDesc))
		return static_cast<CSGNode*>(pNode)->GetWorldTransform();
	if (IsKindOf(pNode, &CSGSpatial::s_ClassDesc))
		return static_cast<CSGSpatial*>(pNode)->GetWorldTransform();
	return Matrix43::Identity();
}

} // namespace

// ---- Init -----------------------------------------------------------------------------

bool CWorld::Init(const DBRef& def) {
	CDatabase* pDatabase = def.GetDatabase();
	if (!def.IsValid() || !pDatabase)
		return false;
	// Stored first, because ResolveNode reads the database from it.
	m_def = def;
	m_gameEvents = ResolveNode("game_events");
	m_pMessageFactory = pDatabase->GetFactory("worldmsg");
	m_pPlayerFactory = pDatabase->GetFactory("worldplayer");
	m_pObjectFactory = pDatabase->GetFactory("worldobject");
	// A missing factory does not fail Init; creating that kind later just returns null.
	for (CObjectFactory* pFactory : {m_pObjectFactory, m_pPlayerFactory})
		if (pFactory)
			pFactory->SetVersion(WORLD_STREAM_MAGIC, WORLD_STREAM_VERSION, WORLD_STREAM_VERSION);
	// The scene has to exist before the next steps, which search it for static collision and for
	// placements.
	if (!BuildScene())
		return false;

	TSmartPtr<CStaticCollision> spStatic;
	if (CSGObject* pNode = SG::FindByClass(m_spSceneRoot, &CSGCollision::s_ClassDesc)) {
		CCollisionResource* pResource = static_cast<CSGCollision*>(pNode)->m_spCollision;
		if (IsKindOf(pResource, &CStaticCollision::s_ClassDesc))
			spStatic = static_cast<CStaticCollision*>(pResource);
	}
	// A scene without static collision gets a fresh one, so the collision system is handed one
	// either way.
	if (!spStatic) {
		spStatic = MakeRef<CStaticCollision>();
		spStatic->SetupGrid(Vec3f(5, 5, 5), Vec3f(-500, -20, -500), Vec3f(500, 20, 500));
	}
	// On a second Init the earlier collision system is emptied and let go before its successor is
	// made.
	if (m_spCollision) {
		m_spCollision->Clear();
		m_spCollision.Release();
	}
	m_spCollision = CreateCollision();
	if (m_spCollision) {
		m_spCollision->SetStaticCollision(spStatic);
		// From here contacts arrive in OnContact. The listener is set before anything spawns, so
		// the first objects' contacts are not missed.
		m_contactListener.Subscribe(m_spCollision->m_evContact, this, &CWorld::OnContact);
	}
	m_pPhysics->SetCollision(m_spCollision);
	if (CParticleManager* pParticles = GetEventParticles())
		pParticles->SetCollision(m_spCollision);

	// The order of the children matters, since FindSpawnDefinition takes the first entry that
	// knows a name. Entries with an empty or unresolved url are left out.
	const DBRef searchPath = def.FindChild("spawn_searchpath");
	for (I32 i = 0; i < searchPath.GetChildCount(); ++i) {
		static const String s_strNone;
		const String url = searchPath.GetChild(i).GetString("url", s_strNone);
		const DBRef entry = url.IsEmpty() ? DBRef() : ResolveNode(url.GetText());
		if (entry.IsValid())
			m_spawnSearchPath.Add(entry);
	}
	// Spawning waits until collision, physics and the search path are in place: the locators find
	// their definitions through that path, and new objects may use the rest.
	SpawnFromScene(m_spSceneRoot, def.GetBool("dont_spawn_hidden", false));

	// The query object asks the world for its collision system on each call, so replacing that
	// system does not leave it stale.
	m_renderContext.m_PassState.m_pStaticCollision = &m_staticQuery;
	m_renderContext.m_colThird = Color4(1.0f, 1.0f, 0.8f, 0.3f);
	return true;
}

TSmartPtr<CCollision> CWorld::CreateCollision() { return MakeRef<CCollision>(); }

// ---- the scene ------------------------------------------------------------------------

bool CWorld::BuildScene() {
	CMetaData* pScene = m_def.FindChild("scene").Get();
	if (!IsKindOf(pScene, &CDBResource::s_ClassDesc))
		return false;
	CDBResource* pResource = static_cast<CDBResource*>(pScene);
	// A resource that is already loaded is used as it is; the application's resource manager is
	// needed only for a first load.
	if (!pResource->GetObject()) {
		CEngineGameApp* pApp = EngineApp();
		CResourceManager* pManager = pApp ? pApp->GetResourceManager() : nullptr;
		if (!pManager || !pResource->Load(pManager, 0) || !pResource->GetObject())
			return false;
	}
	CRefObject* pLoaded = pResource->GetObject();
	if (!IsKindOf(pLoaded, &CSGGroup::s_ClassDesc))
		return false;
	// The world works on a copy, so nodes it hides and objects it adds do not show up in the
	// loaded resource.
	TSmartPtr<CSGObject> spClone = SG::Clone(static_cast<CSGGroup*>(pLoaded));
	if (!IsKindOf(spClone, &CSGGroup::s_ClassDesc))
		return false;
	m_spSceneRoot = static_cast<CSGGroup*>(spClone.Get());
	// Spawned objects go under the scene's culler if it has one, otherwise under the copied scene
	// itself.
	CSGObject* pCuller = SG::FindByClass(m_spSceneRoot, &CSGCuller::s_ClassDesc);
	m_pObjectGroup = pCuller ? static_cast<CSGGroup*>(pCuller) : m_spSceneRoot.Get();
	if (m_pObjectGroup == m_spSceneRoot) {
		// Spawned objects always get a group of their own below the root.
		TSmartPtr<CSGGroup> spRoot = MakeRef<CSGGroup>();
		// The old root becomes a child before the pointer is replaced, so it always has an owner.
		// m_pObjectGroup keeps naming it and now lies one level below the new root.
		spRoot->AddChild(m_spSceneRoot);
		m_spSceneRoot = spRoot;
	}
	m_spSceneRoot->UpdateFromRoot(nullptr, 4);
	return true;
}

void CWorld::SpawnFromScene(CSGGroup* pGroup, bool bSkipHidden) {
	// Only what this call collects spawns: locators of earlier calls have
	// their objects already.
	const UI32 first = m_sceneLocators.GetCount();
	// All locators are collected before the first spawn, because CreateObject adds children to the
	// very tree this walks.
	CollectLocators(pGroup, bSkipHidden);
	for (UI32 i = first; i < m_sceneLocators.GetCount(); ++i) {
		// Held by count, since a spawning object may change the locator array.
		TSmartPtr<CWorldLocator> spLocator = m_sceneLocators[i];
		CreateObject(spLocator->m_def, spLocator, LOCAL_ID);
	}
}

void CWorld::CollectLocators(CSGGroup* pGroup, bool bSkipHidden) {
	if (!pGroup)
		return;
	for (UI32 i = 0; i < pGroup->GetChildCount(); ++i) {
		CSGObject* pChild = pGroup->GetChild(i);
		// Objects already placed in the scene are passed over together with all that hangs below
		// them.
		if (!pChild || IsKindOf(pChild, &CWorldObject::s_ClassDesc))
			continue;
		bool bDone = false;
		if (IsKindOf(pChild, &CSGMetaRef::s_ClassDesc)) {
			const bool bHidden = IsHiddenFromRoot(pChild);
			// This skips the whole branch below the hidden reference. Without bSkipHidden the node
			// falls through to the second test, which may still use it as its own definition.
			if (bHidden && bSkipHidden)
				continue;
			if (!bHidden) {
				CSGMetaRef* pRef = static_cast<CSGMetaRef*>(pChild);
				TSmartPtr<CWorldLocator> spLocator = MakeRef<CWorldLocator>();
				spLocator->m_strName = pChild->GetName();
				spLocator->m_transform = WorldTransformOf(pChild);
				spLocator->m_def = FindSpawnDefinition(pRef->m_strReference);
				spLocator->m_pSource = pChild;
				if (spLocator->m_def.IsValid())
					m_sceneLocators.Add(spLocator);
				// Set even when the reference did not resolve, so the node is not tried a second
				// time as its own definition.
				bDone = true;
			}
		}
		if (!bDone && pChild->GetSpatial() &&
			(IsKindOf(pChild, &CSGMeta::s_ClassDesc) || !pChild->GetTypeName().IsEmpty())) {
			TSmartPtr<CWorldLocator> spLocator = MakeRef<CWorldLocator>();
			spLocator->m_strName = pChild->GetName();
			// Here the node's own data is the definition, and m_transform keeps its default value.
			spLocator->m_def = DBRef(pChild);
			spLocator->m_pSource = pChild;
			m_sceneLocators.Add(spLocator);
		}
		// The walk goes on below a node that gave a locator, so placements can be nested.
		if (IsKindOf(pChild, &CSGGroup::s_ClassDesc))
			CollectLocators(static_cast<CSGGroup*>(pChild), bSkipHidden);
	}
}

// The first hit wins, so an earlier search path entry hides a later one of the same name. An
// invalid result makes CollectLocators drop the placement.
DBRef CWorld::FindSpawnDefinition(const String& name) const {
	const DBUrl url(name);
	for (UI32 i = 0; i < m_spawnSearchPath.GetCount(); ++i) {
		DBRef found = m_spawnSearchPath[i].Resolve(url);
		if (found.IsValid())
			return found;
	}
	return DBRef();
}

// ---- collision from the scene -----------------------------------------------------------

void CWorld::BuildCollisionFromScene(CSGObject* pNode, CCollisionBody*& pChain, CSGObject* pParent, bool bBindToNode) {
	if (!pNode)
		return;
	// The key being there is what counts, not its value: a node with type 0 is built too.
	if (pNode->FindConst("vorn_eCollisionType") && m_spCollision) {
		const UI32 uiType = pNode->GetUInt("vorn_eCollisionType", 0);
		const CSpatial* pSpatial = pNode->GetSpatial();
		const Vec3f vCentre = pSpatial ? pSpatial->m_Box.m_vCentre : Vec3f(0, 0, 0);
		const Vec3f vExtent = pSpatial ? pSpatial->m_Box.m_vExtent : Vec3f(0, 0, 0);
		Matrix43 offset = Matrix43::Identity();
		CSGObject* pOwner = pNode;
		// A node named this way is only a shape for its parent: it is hidden, its own transform
		// becomes the body's offset and the parent becomes the owner. This happens even if
		// CreateBody then returns nothing.
		if (IsCollisionName(pNode->GetName())) {
			pNode->SetHidden(true);
			if (pSpatial)
				offset = pSpatial->GetTransform();
			pOwner = pParent;
		}
		CSGPolyShape* pMesh =
			IsKindOf(pNode, &CSGPolyShape::s_ClassDesc) ? static_cast<CSGPolyShape*>(pNode) : nullptr;
		if (CCollisionBody* pBody = m_spCollision->CreateBody(uiType, vExtent, pMesh)) {
			// The box centre is carried through the offset: with identity and a centre of (0, 1,
			// 0) the offset's position becomes (0, 1, 0).
			offset.SetRow(3, offset.TransformPoint(vCentre));
			// The limit is on the squared length, so an offset within 0.01 of the origin is not
			// set.
			if (offset.Row(3).LengthSq() > 0.0001f)
				pBody->SetLocalOffset(offset);
			pBody->SetTransform(WorldTransformOf(pOwner));
			struct SFlagKey {
				const char* pszKey;
				UI32 uiFlag;
			};
			static const SFlagKey s_aKeys[] = {{"vorn_bTestWalls", CCollisionBody::FLAG_TEST_WALLS},
											   {"vorn_bTestRoad", CCollisionBody::FLAG_TEST_ROAD},
											   {"vorn_bTestObjects", CCollisionBody::FLAG_TEST_OBJECTS},
											   {"vorn_bSolid", CCollisionBody::FLAG_SOLID},
											   {"vorn_bIntersectionOnly", CCollisionBody::FLAG_INTERSECTION_ONLY}};
			// A key the node lacks reads as false and clears its flag.
			for (const SFlagKey& key : s_aKeys)
				pBody->SetFlag(key.uiFlag, pNode->GetBool(key.pszKey, false));
			pBody->m_uiMaterial = pNode->GetUInt("vorn_uiMaterial", 0);
			// OnContact later reads this to find whom a body belongs to, so the choice decides who
			// hears of its contacts.
			IObject* pUser = bBindToNode ? static_cast<IObject*>(pNode) : static_cast<IObject*>(pOwner);
			for (CCollisionBody* p = pBody; p; p = p->m_pNext)
				p->m_pUserData = pUser;
			pBody->m_pNext = pChain;
			pChain = pBody;
		}
	}
	if (IsKindOf(pNode, &CSGGroup::s_ClassDesc)) {
		CSGGroup* pGroup = static_cast<CSGGroup*>(pNode);
		// Each child gets this node as its parent, the owner a collision-named child will use. The
		// chain is passed by reference, so all levels add to the same one.
		for (UI32 i = 0; i < pGroup->GetChildCount(); ++i)
			BuildCollisionFromScene(pGroup->GetChild(i), pChain, pNode, bBindToNode);
	}
}

} // namespace vorn
