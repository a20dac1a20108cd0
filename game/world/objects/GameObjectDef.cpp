/*
 * Turns a database node into what the game asks of a placed object: its visual, bounds, footprint,
 * collision stamps, effect links and a model for each instance. The constructor gives the keys
 * their defaults and the members that hold them, and OnChanged drops the resolved effect nodes so
 * that GetLinkedNode looks them up again. The collision calls find a slot's blob by its key and
 * pass it to the shared slot functions. Instantiate poses and culls the one shared visual, while
 * LoadMesh hands out copies. The map and door kinds reuse this with their own type, and the door
 * adds its own labels and mesh loading.
 */
#include "game/world/objects/GameObjectDef.h"
#include "game/world/objects/GameItem.h"

#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/objects/SceneClone.h"

namespace vorn {

namespace {

constexpr SDBKind kGameObjectDefKind = {FourCC("dbOB"), "game_obj_def"};
constexpr SDBKind kGameObjectMapDefKind = {FourCC("dbOM"), "game_obj_map_def"};
constexpr SDBKind kGameDoorDefKind = {FourCC("dbDO"), "game_objdoor_def"};
// The pass flags of a preview's own render context.
constexpr UI32 kGameObjectPreviewPass = 0x02000001;
// Shorter paths are placeholders in old definitions ("-", "0"), never links.
constexpr I32 kGameObjectDefMinPath = 3;

const String& CollisionLabelText(I32 slot) {
	static const String s_aLabels[3] = {String("COLLISION"), String("BROKEN"), String("DORMANT (inactive)")};
	// A slot outside 0 to 2 gets the text of slot 0, so the index stays inside the array.
	return s_aLabels[slot == 1 || slot == 2 ? slot : 0];
}

const String& CollisionHelpText(I32 slot) {
	static const String s_aHelp[3] = {
		String("Use collision tool to paint OBSTACLE collision."),
		String("This collision is used when the object is broken.\nUse collision tool to paint OBSTACLE collision."),
		String("This collision is used when a capture object is dormant.\nUse collision tool to paint OBSTACLE "
			   "collision."),
	};
	return s_aHelp[slot == 1 || slot == 2 ? slot : 0];
}

// The signed cell of a coordinate, wrapped to 16 bits as keys are.
I32 SignedCell(float v) {
	UI32 biased = 0;
	// A coordinate that has no cell counts as cell 0. Otherwise the bias is taken off so that
	// cells left of the origin come out negative and can be subtracted.
	if (!tilemap::CellCoord(v, biased))
		return 0;
	return I32(biased) - I32(tilemap::CELL_BIAS);
}

// Applies the three axis rows without the position row, so it suits offsets and directions; a
// scale in the rows is applied as well.
Vec3f DefTurn(const Matrix43& transform, const Vec3f& v) {
	return transform.Row(0) * v.x + transform.Row(1) * v.y + transform.Row(2) * v.z;
}

} // namespace

VORN_DEFINE_DBNODE(CDBGameObjectDef, IDBGameDef, kGameObjectDefKind);
VORN_DEFINE_DBNODE(CDBGameObject_MapDef, CDBGameObjectDef, kGameObjectMapDefKind);
VORN_DEFINE_DBNODE(CDBGameDoorDef, CDBGameObjectDef, kGameDoorDefKind);

CDBGameObjectDef::CDBGameObjectDef() {
	SetString("type", "game_obj", &m_strType);
	SetVector3("offs", Vec3f(0.0f, 0.0f, 0.0f), &m_vOffset);
	SetVector3("ext", Vec3f(1.0f, 1.0f, 1.0f), &m_vExtent);
	SetBool("allow_dormant", true, &m_bAllowDormant);
	SetBool("random_child_mesh", false, &m_bRandomChildMesh);
	SetBool("active", false, &m_bActive);
	SetBool("active_vis", false, &m_bActiveVis);
	SetBool("vertical_gradient", true, &m_bVerticalGradient);
	// Only the path of a link is bound to the node. Its m_Node stays empty until GetLinkedNode is
	// first asked for it.
	SetString("object_fx", "", &m_ObjectFX.m_sPath);
	SetString("captured_fx", "", &m_CapturedFX.m_sPath);
	SetString("capturing_fx", "", &m_CapturingFX.m_sPath);
	SetBool("target", false, &m_bTarget);
	SetString("break_fx", "", &m_BreakFX.m_sPath);
	SetReal("broken_h", 0.0f, &m_fBrokenHeading);
}

// The members' own order of destruction is the one wanted: each link's
// node before its path, the last declared first.
CDBGameObjectDef::~CDBGameObjectDef() = default;

void CDBGameObjectDef::OnChanged() {
	IDBGameDef::OnChanged();
	// The call does not say which key changed, so all four go; a kept node would otherwise outlive
	// the path it came from.
	m_ObjectFX.m_Node = DBRef();
	m_BreakFX.m_Node = DBRef();
	m_CapturedFX.m_Node = DBRef();
	m_CapturingFX.m_Node = DBRef();
}

// Gives null for GAME_OBJECT_FX_COUNT or a number outside the enum, and both callers test for
// that.
CDBGameObjectDef::SFXLink* CDBGameObjectDef::GetLink(EGameObjectFX slot) {
	switch (slot) {
	case GAME_OBJECT_FX_OBJECT:
		return &m_ObjectFX;
	case GAME_OBJECT_FX_BREAK:
		return &m_BreakFX;
	case GAME_OBJECT_FX_CAPTURED:
		return &m_CapturedFX;
	case GAME_OBJECT_FX_CAPTURING:
		return &m_CapturingFX;
	default:
		return nullptr;
	}
}

const String& CDBGameObjectDef::GetLinkPath(EGameObjectFX slot) const {
	// The const_cast only lets this getter share GetLink; nothing is written through the pointer.
	SFXLink* pLink = const_cast<CDBGameObjectDef*>(this)->GetLink(slot);
	return pLink ? pLink->m_sPath : EmptyString();
}

DBRef CDBGameObjectDef::GetLinkedNode(EGameObjectFX slot) {
	SFXLink* pLink = GetLink(slot);
	if (!pLink)
		return DBRef();
	// Answers from the kept node, or with the still empty one when the path is too short: "-" has
	// length 1, under the minimum of 3, and is not looked up.
	if (pLink->m_Node || pLink->m_sPath.GetLength() < kGameObjectDefMinPath)
		return pLink->m_Node;
	DBRef found = DBRef(this).ResolvePath(pLink->m_sPath);
	// A path back to the definition or above it would hold the tree that
	// holds the definition: answered, never kept.
	for (CDBNode* pUp = GetParentNode(); found && pUp; pUp = pUp->GetParentNode())
		if (found.GetNode() == pUp)
			return found;
	// The loop above starts at the parent, so a path that names this very definition is caught
	// here. Kept, it would make the definition hold a reference to itself.
	if (found.GetNode() != this)
		pLink->m_Node = found;
	return found;
}

CSGObject* CDBGameObjectDef::GetVisual() const {
	const DBRef self(const_cast<CDBGameObjectDef*>(this));
	for (const char* key : {"mesh", "scene"}) {
		CRefObject* pFound = self.FindResource(DBUrl(key));
		if (IsKindOf(pFound, &CSGObject::s_ClassDesc))
			return static_cast<CSGObject*>(pFound);
	}
	return nullptr;
}

SInstanceBounds CDBGameObjectDef::GetBounds(const Matrix43& transform) const {
	SInstanceBounds bounds;
	CSGObject* pVisual = GetVisual();
	if (!pVisual || !pVisual->GetSpatial())
		return bounds;
	const SSphere sphere = pVisual->GetBoundingSphere();
	// The visual's offset and the sphere's own centre both turn with the placement. The box is the
	// cube around the sphere: centre x 10 and radius 2 give 8 to 12, however the object is turned.
	const Vec3f centre = transform.Row(3) + DefTurn(transform, m_vOffset) + DefTurn(transform, sphere.m_vCentre);
	const Vec3f radius(sphere.m_fRadius, sphere.m_fRadius, sphere.m_fRadius);
	bounds.vMin = centre - radius;
	bounds.vMax = centre + radius;
	bounds.bEmpty = false;
	return bounds;
}

void CDBGameObjectDef::GetFootprint(const Matrix43& transform, I32& x, I32& z, I32& width, I32& depth) const {
	GetFootprint(transform, false, x, z, width, depth);
}

void CDBGameObjectDef::GetFootprint(
	const Matrix43& transform, bool bTakeOffsetOff, I32& x, I32& z, I32& width, I32& depth) const {
	Vec3f origin = transform.Row(3);
	if (bTakeOffsetOff)
		origin = origin - DefTurn(transform, m_vOffset);
	// One is taken off the extent so that this point lies in the last tile and not past it. From
	// cell 5 an extent of 3 reaches cell 7, which makes a width of 7 - 5 + 1 = 3.
	const Vec3f far = origin + DefTurn(transform, m_vExtent - Vec3f(1.0f, 1.0f, 1.0f));
	const I32 x0 = SignedCell(origin.x);
	const I32 x1 = SignedCell(far.x);
	const I32 z0 = SignedCell(origin.z);
	const I32 z1 = SignedCell(far.z);
	// A turned object can reach towards lower cells: from cell 5 back to cell 3 the corner becomes
	// 3 and the width is still 3. Hence the smaller cell and the absolute difference.
	x = x0 < x1 ? x0 : x1;
	z = z0 < z1 ? z0 : z1;
	width = (x1 > x0 ? x1 - x0 : x0 - x1) + 1;
	depth = (z1 > z0 ? z1 - z0 : z0 - z1) + 1;
}

const String& CDBGameObjectDef::GetCollisionKey(I32 slot) const {
	static const String s_aKeys[3] = {String("coll0"), String("coll1"), String("coll2")};
	static String s_strOther;
	if (slot >= 0 && slot < 3)
		return s_aKeys[slot];
	// Slot 7 gives "coll7". The string is shared by all such slots and overwritten by the next
	// one, so a caller that wants to keep the text must copy it.
	s_strOther = String("coll");
	s_strOther.AppendInt(slot);
	return s_strOther;
}

const String& CDBGameObjectDef::GetCollisionHelp(I32 slot) const { return CollisionHelpText(slot); }

const String& CDBGameObjectDef::GetCollisionLabel(I32 slot) const { return CollisionLabelText(slot); }

DBRef CDBGameObjectDef::GetCollisionBlob(I32 slot) const {
	return DBRef(const_cast<CDBGameObjectDef*>(this)).FindChild(GetCollisionKey(slot));
}

bool CDBGameObjectDef::ApplyCollision(
	I32 slot, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner, float heightOffset) {
	return ApplyCollisionSlot(GetCollisionBlob(slot), place, map, pOwner, heightOffset);
}

void CDBGameObjectDef::ClearCollision(I32 slot, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner) {
	ClearCollisionSlot(GetCollisionBlob(slot), place, map, pOwner);
}

void CDBGameObjectDef::MarkCollisionCells(I32 slot, const SCollisionPlacement& place, CTileMap& map,
	CRefObject* pOwner, UI32 uiCellBit, UI32 uiWallDBit, UI32 uiWallEBit) {
	MarkCollisionSlot(GetCollisionBlob(slot), place, map, pOwner, uiCellBit, uiWallDBit, uiWallEBit);
}

void CDBGameObjectDef::Instantiate(
	const Matrix43& transform, CSGCamera* pCamera, const SSGRenderContext* pContext, I32 state) {
	CSGObject* pVisual = GetVisual();
	if (!pVisual) {
		CEngineGameApp* pApp = EngineApp();
		// The visual is looked up a second time after the load, since loading may have brought in
		// the resource that was missing.
		if (!DBRef(this).LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0))
			return;
		pVisual = GetVisual();
	}
	// Tested only after the load, so a call without a camera still loads the missing resources.
	if (!pCamera || !pVisual)
		return;
	CSGObject* pIntact = SG::Find(pVisual, "intact");
	CSGObject* pBroken = SG::Find(pVisual, "broken");
	// The visual is shared and keeps what the last preview did to it, so each branch sets both
	// nodes. The dormant state leaves this pair as it was.
	if (state == GAME_OBJECT_COLL_BROKEN) {
		SG::Hide(pIntact);
		SG::Show(pBroken);
	} else if (state == GAME_OBJECT_COLL_INTACT) {
		SG::Show(pIntact);
		SG::Hide(pBroken);
	}
	if (state == GAME_OBJECT_COLL_DORMANT) {
		SG::Hide(SG::Find(pVisual, "active"));
		SG::Show(SG::Find(pVisual, "inactive"));
	} else {
		// States other than dormant must undo an earlier dormant preview, so the inactive node is
		// hidden again here.
		SG::Hide(SG::Find(pVisual, "inactive"));
		SG::Show(SG::Find(pVisual, "active"));
	}
	if (CSpatial* pSpatial = pVisual->GetSpatial()) {
		Matrix43 placed = transform;
		// The offset is turned before it is added, so the visual keeps its place relative to the
		// object's tiles in any orientation.
		placed.SetRow(3, transform.Row(3) + DefTurn(transform, m_vOffset));
		pSpatial->SetTransform(placed);
		// The updates come after the new transform and before the cull, so that the cull sees the
		// visual where it was just placed.
		pVisual->Update(0.0f);
		pVisual->UpdateFromRoot(nullptr, 0);
	}
	if (pContext) {
		pVisual->Cull(pCamera, pContext);
		return;
	}
	SSGRenderContext preview;
	preview.m_uiLayerMask = kGameObjectPreviewPass;
	pVisual->Cull(pCamera, &preview);
}

TSmartPtr<CSGObject> CDBGameObjectDef::LoadMesh() const {
	const DBRef self(const_cast<CDBGameObjectDef*>(this));
	// Only "mesh" is asked for here; the "scene" that GetVisual falls back on is not used for
	// instances.
	CRefObject* pMesh = self.FindResource(DBUrl("mesh"));
	if (m_bRandomChildMesh && IsKindOf(pMesh, &CSGGroup::s_ClassDesc)) {
		const CSGGroup* pGroup = static_cast<const CSGGroup*>(pMesh);
		const UI32 count = pGroup->GetChildCount();
		if (count > 0) {
			// A single child is taken without drawing a random number, and the test in the next
			// line keeps the index inside the group whatever was drawn.
			const UI32 index = count < 2 ? 0 : RandInt(count);
			return CloneSceneObject(pGroup->GetChild(index < count ? index : 0), true);
		}
	}
	// Reached without the switch, for a mesh that is no group, and for a group without children:
	// the mesh is copied whole.
	return CloneSceneObject(pMesh, true);
}

// The base constructor has already run and set "type" to "game_obj"; this replaces that value.
CDBGameObject_MapDef::CDBGameObject_MapDef() { SetString("type", "game_obj_map"); }
CDBGameObject_MapDef::~CDBGameObject_MapDef() = default;

CDBGameDoorDef::CDBGameDoorDef() { SetString("type", "game_objdoor"); }
CDBGameDoorDef::~CDBGameDoorDef() = default;

const String& CDBGameDoorDef::GetCollisionLabel(I32 slot) const {
	static const String s_strClosed("CLOSED");
	static const String s_strOpen("OPEN");
	// Only the labels change for a door: the closed state still lives under "coll0" and the open
	// one under "coll1".
	if (slot == 0)
		return s_strClosed;
	if (slot == 1)
		return s_strOpen;
	return CDBGameObjectDef::GetCollisionLabel(slot);
}

TSmartPtr<CSGObject> CDBGameDoorDef::LoadMesh() const {
	TSmartPtr<CSGObject> spMesh = LoadMeshInstance(DBRef(const_cast<CDBGameDoorDef*>(this)), "mesh");
	// Unlike the base, a door without a mesh still gets a node, so its caller has an object to
	// work with.
	if (!spMesh)
		spMesh = MakeRef<CSGSpatial>();
	return spMesh;
}

void RegisterGameObjectDef(CDatabase& database) {
	// Each creator is looked up by class id first, so a second call on the same database does not
	// register these three again.
	for (const CObjectCreator* pCreator :
		{static_cast<const CObjectCreator*>(&CDBGameObjectDef::s_Creator),
			static_cast<const CObjectCreator*>(&CDBGameObject_MapDef::s_Creator),
			static_cast<const CObjectCreator*>(&CDBGameDoorDef::s_Creator)})
		if (!database.GetObjectFactory().FindCreator(pCreator->GetClassId()))
			database.RegisterCreator(const_cast<CObjectCreator*>(pCreator));
	RegisterGameItemDef(database);
}

} // namespace vorn
