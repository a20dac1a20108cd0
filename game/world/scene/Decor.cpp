/*
 * Turns decor instances into scene nodes in a world. CreateItem, AddItem and SetRoot all end in
 * AttachToWorld, which resolves the definition, copies its mesh under a new highlight node and
 * hands that node to the world's object group. The instance owns its node and the node refers back
 * weakly, so a node that outlives its decor finds no owner. While it is culled in the colour pass,
 * the node puts its own environment record in place of the caller's. The registration functions at
 * the end make the kinds known to a database.
 */
#include "game/world/scene/Decor.h"

#include "engine/core/math/Angles.h"
#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/ResourceManager.h"
#include "game/world/GameWorld.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/objects/SceneClone.h"

#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kDecorDefKind = {FourCC("dbDC"), "game_decor_def"};
constexpr SDBKind kDecorKind = {FourCC("dbDE"), "gdecor"};
constexpr SDBKind kDecorContainerKind = {FourCC("dbGD"), "CGameDecorContainer"};
// The colour pass's bit of a cull context's mask.
constexpr UI32 kDecorColourPass = 0x1;

CDBGameDecor* AsDecor(CDBNode* pNode) {
	return IsKindOf(pNode, &CDBGameDecor::s_ClassDesc) ? static_cast<CDBGameDecor*>(pNode) : nullptr;
}

// The remainder keeps the sign of the angle: 725 gives 5 and -370 gives -10. Infinities and NaN
// give 0, because fmod would pass a NaN on.
float DecorWrapDegrees(float degrees) { return std::isfinite(degrees) ? std::fmod(degrees, 360.0f) : 0.0f; }

} // namespace

VORN_DEFINE_DBNODE(CDBGameDecorDef, IDBGameDef, kDecorDefKind);
VORN_DEFINE_DBNODE(CDBGameDecor, IDBGameInstance, kDecorKind);
VORN_DEFINE_DBNODE(CGameDecorContainer, CDBGameInstanceContainer, kDecorContainerKind);

const Color4 CSGDecorHighlightNode::kHighlight(1.0f, 0.0941176f, 0.9591837f, 0.9019608f);

// ---- the definition ----------------------------------------------------------------------

CDBGameDecorDef::CDBGameDecorDef() { SetString("type", "gdecor"); }

// Null when "mesh" is missing or empty, and also when it names a resource that is not a scene
// object. The const_cast is there because the lookup goes through a DBRef, which is built here
// from a non-const node.
CSGObject* CDBGameDecorDef::GetVisual() const {
	const String* pMesh = GetString("mesh", nullptr);
	if (!pMesh || pMesh->IsEmpty())
		return nullptr;
	const DBUrl url(pMesh->GetText());
	CRefObject* pResource = DBRef(const_cast<CDBGameDecorDef*>(this)).FindResource(url);
	return IsKindOf(pResource, &CSGObject::s_ClassDesc) ? static_cast<CSGObject*>(pResource) : nullptr;
}

// ---- the scene node ----------------------------------------------------------------------

CSGDecorHighlightNode::CSGDecorHighlightNode(CDBGameDecor* pOwner) : m_Owner(pOwner) {
	m_spEnv = MakeRef<CASInstanceEnv>();
	m_uiLayerMask = 7;
}

CSGDecorHighlightNode::~CSGDecorHighlightNode() {
	m_spEnv.Release();
	m_Owner.Reset();
}

void CSGDecorHighlightNode::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!IsInLayer(pContext))
		return;
	// Without a context, or in a pass that lacks the colour bit, the children are culled with the
	// caller's context unchanged and the record below is left alone.
	if (!pContext || !(pContext->m_uiLayerMask & kDecorColourPass)) {
		CSGNode::Cull(pCamera, pContext);
		return;
	}
	// The objects below draw with this node's record while it is culled.
	SSGRenderContext context = *pContext;
	// The cast gives null when the caller's environment is absent or of another class; the world
	// environment is then cleared instead of keeping the one from an earlier cull.
	CASInstanceEnv* pPrevious = dynamic_cast<CASInstanceEnv*>(pContext->m_pEnvironment);
	m_spEnv->m_WorldEnv = pPrevious ? pPrevious->m_WorldEnv.Get() : nullptr;
	CDBGameDecor* pOwner = m_Owner.Get();
	CGameWorld* pWorld = pOwner ? pOwner->GetWorld() : nullptr;
	// Asked anew at each cull, so the node stores no highlight state that would have to follow the
	// world's. An owner or world that is gone counts as not highlighted.
	const bool bLit = pWorld && pWorld->IsHighlighted(this);
	m_spEnv->m_colHighlight = bLit ? kHighlight : Color4(0.0f, 0.0f, 0.0f, 0.0f);
	// The replaced pointer sits in a local copy of the context, so nodes culled after this one
	// still get the caller's environment.
	context.m_pEnvironment = m_spEnv;
	CSGNode::Cull(pCamera, &context);
	m_spEnv->m_colHighlight = Color4(0.0f, 0.0f, 0.0f, 0.0f);
}

// ---- the instance ------------------------------------------------------------------------

CDBGameDecor::CDBGameDecor() {
	// Each call also names the member behind the attribute. The setters write just the attribute,
	// while GetPosition, GetScale and ComputeTransform read the members, so the two must stay tied
	// together.
	SetString("type", "game_decor", &m_strType);
	SetVector3("pos", Vec3f(0, 0, 0), &m_vPos);
	SetVector3("rot", Vec3f(0, 0, 0), &m_vRot);
	SetVector3("scl", Vec3f(1, 1, 1), &m_vScl);
	SetString("def", "/game.decor.default", &m_strDef);
}

CDBGameDecor::~CDBGameDecor() {
	// Takes the node out of the culler first; the parent group would otherwise go on drawing
	// scenery whose decor no longer exists.
	DropSceneNode();
	m_World.Reset();
	m_Def = DBRef();
}

void CDBGameDecor::DropSceneNode() {
	if (!m_spNode)
		return;
	if (CSGGroup* pParent = m_spNode->GetParentGroup())
		pParent->RemoveChild(m_spNode);
	m_spNode.Release();
}

// The model is the highlight node, not the mesh copy below it, so detaching the model takes the
// whole decor out of the scene.
CSGObject* CDBGameDecor::GetModel() const { return m_spNode; }
CGameWorld* CDBGameDecor::GetWorld() const { return m_World.Get(); }

void CDBGameDecor::SetPosition(const Vec3f& position) {
	SetVector3("pos", position);
	if (m_spNode)
		m_spNode->UpdateFromRoot(nullptr, 0);
}

void CDBGameDecor::SetRotation(const Vec3f& degrees) {
	SetVector3("rot", Vec3f(DecorWrapDegrees(degrees.x), DecorWrapDegrees(degrees.y), DecorWrapDegrees(degrees.z)));
	if (m_spNode)
		m_spNode->UpdateFromRoot(nullptr, 0);
}

Vec3f CDBGameDecor::GetRotation() const {
	const auto finite = [](float degrees) { return std::isfinite(degrees) ? degrees : 0.0f; };
	return Vec3f(finite(m_vRot.x), finite(m_vRot.y), finite(m_vRot.z));
}

void CDBGameDecor::SetScale(const Vec3f& scale) { SetVector3("scl", scale); }

DBRef CDBGameDecor::GetDef() const {
	// The cached definition holds while the change count equals the stamp. A failed lookup is
	// stored as an invalid reference, so the next call tries again.
	if (!m_Def.IsValid() || m_iDefStamp != GetChangeCount()) {
		// Without an application the path resolves in the instance's own
		// database, or in the previous definition's before the instance
		// joins one.
		DBRef def = CEngineGameApp::GetDBRef(m_strDef.GetText());
		if (!def.IsValid())
			def = ResolveDefinition(m_strDef, GetDatabase() ? this : m_Def.GetNode());
		m_Def = def;
		m_iDefStamp = GetChangeCount();
	}
	return m_Def;
}

// An invalid definition is ignored and the present one stays. A definition without a url leaves
// "def" as it was.
void CDBGameDecor::SetDef(const DBRef& definition) {
	if (!definition.IsValid())
		return;
	DBUrl url;
	if (definition.GetUrl(url))
		SetString("def", url.ToString());
	m_Def = definition;
	// Taken after SetString, which can raise the change count; with an older stamp GetDef would
	// drop the definition given here and resolve the path again.
	m_iDefStamp = GetChangeCount();
}

void CDBGameDecor::Rebuild() { AttachToWorld(m_World.Get()); }

// Builds the matrix for row vectors: rows 0 to 2 are the turned and scaled axes, row 3 the
// position. With rot (0, 90, 0) and scl (2, 1, 1) row 0 becomes about (0, 0, 2), so the mesh point
// (1, 0, 0) lands 2 units along z from "pos".
Matrix43 CDBGameDecor::ComputeTransform() const {
	const Vec3f r = GetRotationRadians();
	const float cx = std::cos(r.x), sx = std::sin(r.x), cy = std::cos(r.y), sy = std::sin(r.y), cz = std::cos(r.z),
				sz = std::sin(r.z);
	// Rz . Rx . Ry as matrices of rows (the usual product), stored row by row.
	const float rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
	const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
	const float rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
	float xy[3][3] = {}, zxy[3][3] = {};
	for (int i = 0; i < 3; ++i)
		for (int j = 0; j < 3; ++j)
			for (int k = 0; k < 3; ++k)
				xy[i][j] += rx[i][k] * ry[k][j];
	for (int i = 0; i < 3; ++i)
		for (int j = 0; j < 3; ++j)
			for (int k = 0; k < 3; ++k)
				zxy[i][j] += rz[i][k] * xy[k][j];
	const float scale[3] = {m_vScl.x, m_vScl.y, m_vScl.z};
	Matrix43 m = Matrix43::Identity();
	for (int i = 0; i < 3; ++i)
		m.SetRow(i, Vec3f(zxy[i][0], zxy[i][1], zxy[i][2]) * scale[i]);
	m.SetRow(3, m_vPos);
	return m;
}

void CDBGameDecor::AttachToWorld(CGameWorld* pWorld) {
	m_World = pWorld;
	const DBRef def = GetDef();
	// The old node goes before any of the checks below, so a null world, a bad definition or a
	// failed load leaves the decor without a node and not with an outdated one.
	DropSceneNode();
	if (!def.IsValid() || !pWorld)
		return;
	CEngineGameApp* pApp = EngineApp();
	if (!def.LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0))
		return;
	const String noMesh;
	const String& mesh = def.GetString("mesh", noMesh);
	TSmartPtr<CSGObject> spCopy = LoadMeshInstance(def, mesh.IsEmpty() ? nullptr : mesh.GetText());
	CSGGroup* pCuller = pWorld->GetObjectGroup();
	if (!spCopy || !pCuller)
		return;
	// The copy is reset to the identity because the highlight node above it carries the whole
	// placement; a transform left on the copy would be added to it.
	if (CSpatial* pSpatial = spCopy->GetSpatial())
		pSpatial->SetTransform(Matrix43::Identity());
	m_spNode = MakeRef<CSGDecorHighlightNode>(this);
	m_spNode->AddChild(spCopy);
	// The result is not looked at. If the culler refuses the node, the decor still keeps it, and
	// DropSceneNode allows for a node without a parent.
	pCuller->AddChild(m_spNode);
	m_spNode->SetTransform(ComputeTransform());
	m_spNode->UpdateFromRoot(nullptr, 0);
	m_spNode->GetBoundingSphere();
}

// ---- the container -----------------------------------------------------------------------

CGameDecorContainer::CGameDecorContainer(CGameWorld* pWorld) : m_World(pWorld) {}

CGameDecorContainer::~CGameDecorContainer() {
	m_Items = DBRef();
	m_World.Reset();
}

CGameWorld* CGameDecorContainer::GetWorld() const { return m_World.Get(); }

// Only direct children that are decors are attached. Decors below the previous root are not
// detached by a change of root.
void CGameDecorContainer::SetRoot(const DBRef& items) {
	m_Items = items;
	CGameWorld* pWorld = m_World.Get();
	if (!m_Items.IsValid() || !pWorld)
		return;
	for (I32 i = 0; i < m_Items.GetChildCount(); ++i)
		if (CDBGameDecor* pDecor = AsDecor(m_Items.GetChild(i).GetNode()))
			pDecor->AttachToWorld(pWorld);
}

TSmartPtr<IDBGameInstance> CGameDecorContainer::CreateItem(const SInstanceDesc& desc) {
	DBRef definition = CEngineGameApp::GetDBRef(desc.def.GetText());
	if (!definition.IsValid())
		definition = ResolveDefinition(desc.def, m_Items.GetNode());
	TSmartPtr<CDBGameDecor> spDecor;
	// A definition can carry a child named "instance" as a template; its clone brings preset
	// attributes along, and the position and rotation of the description then replace the clone's
	// own. Without a usable template a default decor is made.
	if (CDBGameDecor* pTemplate = AsDecor(definition.FindChild("instance").GetNode())) {
		const CDBNodePtr spCopy = pTemplate->Clone();
		if (CDBGameDecor* pCopy = AsDecor(spCopy.Get()))
			spDecor = pCopy;
	}
	if (!spDecor)
		spDecor = MakeRef<CDBGameDecor>();
	if (definition.IsValid())
		spDecor->SetName(definition.GetName().GetText());
	// Does nothing for an unresolved definition, so a default decor then keeps the path set by its
	// constructor.
	spDecor->SetDef(definition);
	spDecor->SetPosition(desc.pos);
	spDecor->SetRotation(desc.rot);
	spDecor->AttachToWorld(m_World.Get());
	AddItem(spDecor);
	return TSmartPtr<IDBGameInstance>(spDecor.Get());
}

bool CGameDecorContainer::AddItem(IDBGameInstance* pItem) {
	if (CDBGameDecor* pDecor = AsDecor(pItem))
		pDecor->AttachToWorld(m_World.Get());
	return CDBGameInstanceContainer::AddItem(pItem);
}

bool CGameDecorContainer::RemoveItem(IDBGameInstance* pItem) {
	CDBGameDecor* pDecor = AsDecor(pItem);
	if (!m_World.Get() || !pDecor || !m_Items.IsValid() || pDecor->GetParentNode() != m_Items.GetNode())
		return false;
	if (CSGObject* pNode = pDecor->GetModel())
		if (CSGGroup* pParent = pNode->GetParentGroup())
			pParent->RemoveChild(pNode);
	pDecor->AttachToWorld(nullptr);
	// Comes last because the parent may hold the last reference; pDecor is not used after this.
	DBRef(pDecor).RemoveFromParent();
	return true;
}

// The creator is looked up first, so calling this again for the same database does not register it
// twice. The container gets a type name but no creator here.
void RegisterDecorNodeKinds(CDatabase& database) {
	if (!database.GetObjectFactory().FindCreator(CDBGameDecor::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBGameDecor::s_Creator);
	for (const SDBKind& kind : {kDecorKind, kDecorContainerKind})
		RegisterDBNodeTypeName(kind.pszTypeName);
}

void RegisterDecorDefKind(CDatabase& database) {
	if (!database.GetObjectFactory().FindCreator(CDBGameDecorDef::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBGameDecorDef::s_Creator);
	RegisterDBNodeTypeName(kDecorDefKind.pszTypeName);
}

} // namespace vorn
