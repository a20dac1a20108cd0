/*
 * Keeps the placed frames from which the world spawns a level's objects. A locator binds its named
 * parameters to members once, in its constructor; the setters then write by name and the getters
 * read the bound frame. Its definition is a stored path with a weak link in front as a cache. The
 * container copies a definition's template, fills it in, adds it below the items node and then has
 * the owner world spawn it; removal despawns first and detaches last. Registration also covers the
 * path and trigger kinds.
 */
#include "game/world/level/GameLocator.h"

#include "engine/core/math/Angles.h"
#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameTriggers.h"
#include "game/world/level/GamePaths.h"

#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kGameLocatorKind = {FourCC("dbGL"), "gloc"};
constexpr SDBKind kPersistentEntityKind = {FourCC("dbPE"), "gpersistent"};
constexpr SDBKind kLocatorContainerKind = {FourCC("dbLC"), "CDBGameLocatorContainer"};

constexpr UI32 kNoCell = 0xFFFFFFFF;

Matrix33f Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
	Matrix33f m;
	const float values[9] = {a, b, c, d, e, f, g, h, i};
	for (int n = 0; n < 9; ++n)
		m.m_aValue[n] = values[n];
	return m;
}

// A zero vector comes back unchanged, since dividing by its length would give no usable numbers.
Vec3f Normalised(const Vec3f& v) {
	const float length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : v;
}

} // namespace

namespace db {

VORN_DEFINE_DBNODE(CDBGameLocator, IDBGameLocator, kGameLocatorKind);
VORN_DEFINE_DBNODE(CDBGamePersistentEntity, CDBGameLocator, kPersistentEntityKind);

// The rotation and position rows lie one after the other, so that the two
// bound parameters are the locator's one transform.
static_assert(sizeof(Matrix33f) == 9 * sizeof(float) && sizeof(Vec3f) == 3 * sizeof(float));

CDBGameLocator::CDBGameLocator() : m_mFrame(Matrix43::Identity()), m_vScale(1, 1, 1) {
	SetString("def", "", &m_strDef);
	SetMatrix33("rot", Matrix33f::Identity(), reinterpret_cast<Matrix33f*>(m_mFrame.m_aValue));
	// Nine floats of rotation come first, so the position starts at index 9, which is what Row(3)
	// reads.
	SetVector3("pos", Vec3f(0, 0, 0), reinterpret_cast<Vec3f*>(m_mFrame.m_aValue + 9));
	SetVector3("scale", Vec3f(1, 1, 1), &m_vScale);
}

void CDBGameLocator::SetPosition(const Vec3f& position) { SetVector3("pos", position); }

void CDBGameLocator::SetScale(const Vec3f& scale) { SetVector3("scale", scale); }

// Row 2 of the product is (-cos x sin y, sin x, cos x cos y), so yaw 90 at pitch 0 faces -x.
// GetRotation undoes exactly this order of factors; change the two together.
void CDBGameLocator::SetRotation(const Vec3f& degrees) {
	const float x = level::WrapAngle(degrees.x * kRadiansPerDegree);
	const float y = level::WrapAngle(degrees.y * kRadiansPerDegree);
	const float z = level::WrapAngle(degrees.z * kRadiansPerDegree);
	const float cx = std::cos(x), sx = std::sin(x);
	const float cy = std::cos(y), sy = std::sin(y);
	const float cz = std::cos(z), sz = std::sin(z);
	const Matrix33f mz = Rows(cz, -sz, 0, sz, cz, 0, 0, 0, 1);
	const Matrix33f mx = Rows(1, 0, 0, 0, cx, -sx, 0, sx, cx);
	const Matrix33f my = Rows(cy, 0, sy, 0, 1, 0, -sy, 0, cy);
	SetMatrix33("rot", mz * mx * my);
}

Vec3f CDBGameLocator::GetRotation() const {
	const Vec3f r = m_mFrame.Row(0);
	const Vec3f u = m_mFrame.Row(1);
	const Vec3f f = m_mFrame.Row(2);
	float c = -f.y;
	// Rounding can leave f.y slightly past 1, where asin would return NaN.
	c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
	const float x = -std::asin(c);
	float y = 0.0f;
	float z;
	// f.x, f.z, r.y and u.y all carry the factor cos x. Near a pitch of 90 or -90 they vanish
	// together and atan2 would read only noise.
	if (std::cos(x) > 0.0001f) {
		y = -std::atan2(f.x, f.z);
		z = -std::atan2(r.y, u.y);
	} else {
		// Here yaw and roll turn about the same line and only their sum or difference can be read.
		// Yaw is reported as 0 and roll takes the whole: (90, 30, 10) reads back as about (90, 0,
		// 40), the same rotation.
		z = -std::atan2(-u.x, r.x);
	}
	return Vec3f(level::WrapAngle(x) * kDegreesPerRadian, level::WrapAngle(y) * kDegreesPerRadian,
		level::WrapAngle(z) * kDegreesPerRadian);
}

void CDBGameLocator::LookAt(const Vec3f& target) {
	const Vec3f d = target - m_mFrame.Row(3);
	const float length = d.Length();
	// No direction (or none that is a number): the rotation stays.
	if (!(length >= 0.0001f) || !std::isfinite(length))
		return;
	const Vec3f forward = d * (1.0f / length);
	// Straight up or down the usual up axis names no right axis.
	const Vec3f up0 = std::fabs(forward.y) > 0.9999f ? Vec3f(0, 0, 1) : Vec3f(0, 1, 0);
	// A forward of (0, 0, 1) gives right (1, 0, 0) and up (0, 1, 0), the identity. Swapping the
	// operands would turn the frame upside down. Any roll set before is lost.
	const Vec3f right = Normalised(up0.Cross(forward));
	const Vec3f up = Normalised(forward.Cross(right));
	Matrix33f rot;
	rot.SetRow(0, right);
	rot.SetRow(1, up);
	rot.SetRow(2, forward);
	SetMatrix33("rot", rot);
}

CSGObject* CDBGameLocator::GetModel() const {
	const CWorldObject* pObject = m_pWorldObject.Get();
	return pObject ? pObject->GetModel().Get() : nullptr;
}

DBRef CDBGameLocator::GetDef() const { return DBRef(GetDefNode()); }

CDBNode* CDBGameLocator::ResolveDefNode() const {
	// While the path finds nothing the link stays null, so GetDefNode looks again on each query
	// and still finds a definition that arrives later.
	m_pDefLink = ResolveDefinition(m_strDef, this).GetNode();
	return m_pDefLink.Get();
}

void CDBGameLocator::SetDef(const DBRef& definition) {
	DBUrl url;
	if (definition.IsNull() || !definition.GetUrl(url))
		return;
	SetString("def", url.ToString());
	// GetDefNode prefers a live link to the path, so without this line it would go on returning
	// the former definition.
	m_pDefLink = definition.GetNode();
}

void CDBGameLocator::SyncFrom(const CDBNode* pOther) {
	// Older levels placed locators by cell keys.
	if (FindConst("a")) {
		const UI32 key = GetUInt("a", kNoCell);
		if (key != kNoCell)
			SetPosition(level::CellCentre(key));
		// The key goes even when it held no cell; left in place, it would move the locator back at
		// the next sync.
		Remove("a");
	}
	// Has to follow "a", because LookAt measures the direction from the position set there.
	if (FindConst("la")) {
		const UI32 key = GetUInt("la", kNoCell);
		if (key != kNoCell)
			LookAt(level::CellCentre(key));
		Remove("la");
	}
	CDBNode::SyncFrom(pOther);
}

CDBGamePersistentEntity::CDBGamePersistentEntity() { SetString("def", "", &m_strDef); }

} // namespace db

// ---- CDBGameLocatorContainer -------------------------------------------------------------

VORN_DEFINE_DBNODE(CDBGameLocatorContainer, CDBGameInstanceContainer, kLocatorContainerKind);

CDBGameLocatorContainer::CDBGameLocatorContainer(CGameWorld* pOwner) : m_Owner(pOwner) {}

TSmartPtr<db::CDBGameLocator> CDBGameLocatorContainer::CloneLocator(const CDBNode* pNode) {
	if (!AsGameLocator(const_cast<CDBNode*>(pNode)))
		return nullptr;
	// The kind is tested again on the copy, and the returned reference is taken before spCopy
	// releases its own.
	const CDBNodePtr spCopy = pNode->Clone();
	db::CDBGameLocator* pCopy = AsGameLocator(spCopy.Get());
	return pCopy ? TSmartPtr<db::CDBGameLocator>(pCopy) : nullptr;
}

TSmartPtr<IDBGameInstance> CDBGameLocatorContainer::CreateItem(const SInstanceDesc& desc) {
	const DBRef definition = ResolveDefinition(desc.def, m_Items.GetNode());
	TSmartPtr<db::CDBGameLocator> spLocator = CloneLocator(definition.FindChild("instance").GetNode());
	if (!spLocator)
		spLocator = MakeRef<db::CDBGameLocator>();
	if (definition.IsValid())
		spLocator->SetName(definition.GetName().GetText());
	spLocator->SetDef(definition);
	spLocator->SetPosition(desc.pos);
	spLocator->SetRotation(desc.rot);
	// Adding also spawns, so the definition, position and rotation must be set by now.
	AddItem(spLocator);
	return TSmartPtr<IDBGameInstance>(spLocator.Get());
}

bool CDBGameLocatorContainer::AddItem(IDBGameInstance* pItem) {
	CGameWorld* pOwner = m_Owner.Get();
	db::CDBGameLocator* pLocator = AsGameLocator(pItem);
	// The base adds only after the owner and the kind have passed, so an item refused by those
	// tests never enters the tree.
	if (!pOwner || !pLocator || !CDBGameInstanceContainer::AddItem(pItem))
		return false;
	pOwner->SpawnLocator(pLocator, true);
	return true;
}

bool CDBGameLocatorContainer::RemoveItem(IDBGameInstance* pItem) {
	CGameWorld* pOwner = m_Owner.Get();
	db::CDBGameLocator* pLocator = AsGameLocator(pItem);
	// Only a direct child of the items node qualifies; a locator held elsewhere is neither
	// despawned nor detached.
	if (!pOwner || !pLocator || !m_Items.IsValid() || pLocator->GetParentNode() != m_Items.GetNode())
		return false;
	pOwner->DespawnLocator(pLocator);
	// Comes last, since leaving the parent may drop the reference that keeps the locator alive.
	DBRef(pLocator).RemoveFromParent();
	return true;
}

void RegisterGameLocatorKinds(CDatabase& database) {
	CObjectCreator* const apCreators[] = {&db::CDBGameLocator::s_Creator, &db::CDBGamePersistentEntity::s_Creator,
		&CDBGamePathNode::s_Creator, &CDBGamePath::s_Creator};
	// A class id the factory already knows is skipped, so a repeated call adds no second creator.
	for (CObjectCreator* pCreator : apCreators)
		if (!database.GetObjectFactory().FindCreator(pCreator->GetClassId()))
			database.RegisterCreator(pCreator);
	RegisterGameInstanceTypeNames();
	for (const SDBKind& kind : {kGameLocatorKind, kPersistentEntityKind, kLocatorContainerKind})
		RegisterDBNodeTypeName(kind.pszTypeName);
	RegisterGamePathTypeNames();
	RegisterGameTriggerKinds(database);
}

db::CDBGameLocator* AsGameLocator(CDBNode* pNode) {
	return pNode && IsKindOf(pNode, &db::CDBGameLocator::s_ClassDesc) ? static_cast<db::CDBGameLocator*>(pNode) : nullptr;
}

db::CDBGameLocator* AsGameLocator(const DBRef& instance) { return AsGameLocator(instance.GetNode()); }

} // namespace vorn
