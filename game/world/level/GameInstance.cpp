/*
 * Supplies the common behaviour of items placed in a level: neutral defaults for derived kinds to
 * override, name patterns, angle helpers and a container that creates, finds, picks and refreshes
 * items. The container works through GetItemsNode and CreateItem, which give nothing here, so a
 * derived container must provide both. Searches by place turn positions into cell coordinates,
 * while ray picks walk the world spheres of each item's model. Two switches shared by all
 * instances decide whether new items count as generated and whether a change makes them permanent.
 */
#include "game/world/level/GameInstance.h"

#include "engine/core/math/Angles.h"
#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/level/GameLocator.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

// While on, new instances are marked as generated, and generated instances count as persistent
// too.
bool g_bGenerateSwitch = false;
// While on, a change to a generated instance removes its mark.
bool g_bPromoteSwitch = false;

// The largest finite float, so a real hit compares below it.
constexpr float kNoHit = 3.4028235e38f;

// Folds only A to Z, independent of the locale; other bytes must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Both texts must hold at least length characters, as no terminator is looked for. Length 0 is a
// match.
bool EqualsIgnoringCase(const char* a, const char* b, I32 length) {
	for (I32 i = 0; i < length; ++i)
		if (LowerAscii(a[i]) != LowerAscii(b[i]))
			return false;
	return true;
}

// The first occurrence of the piece in the name at or after from, or -1.
I32 FindIgnoringCase(const char* name, I32 nameLength, const char* piece, I32 pieceLength, I32 from) {
	// The bound keeps the whole piece inside the name, so a piece longer than what is left gives
	// -1 without a comparison.
	for (I32 p = from; p + pieceLength <= nameLength; ++p)
		if (EqualsIgnoringCase(name + p, piece, pieceLength))
			return p;
	return -1;
}

// Whether a cell coordinate pair lies in the signed rectangle.
bool InCellRect(const Vec3f& point, I32 x0, I32 z0, I32 x1, I32 z1) {
	// The key holds x in its low 16 bits and z above them, both shifted by CELL_BIAS; taking the
	// bias off restores signed cells. All four edges belong to the rectangle.
	const CellKey key = tilemap::MakeCellKey(point.x, point.z);
	const I32 x = I32(key & 0xFFFF) - I32(tilemap::CELL_BIAS);
	const I32 z = I32(key >> 16) - I32(tilemap::CELL_BIAS);
	return x >= x0 && x <= x1 && z >= z0 && z <= z1;
}

// Whether the item stands in the rectangle: its spawned object's place when
// it has one there, else its own position.
bool ItemInCellRect(const IDBGameInstance* pItem, I32 x0, I32 z0, I32 x1, I32 z1) {
	if (const db::CDBGameLocator* pLocator = AsGameLocator(const_cast<IDBGameInstance*>(pItem))) {
		if (const CWorldObject* pObject = pLocator->GetWorldObject()) {
			if (const CSpatial* pSpatial = pObject->GetSpatial())
				if (InCellRect(pSpatial->GetWorldMatrix().Row(3), x0, z0, x1, z1))
					return true;
		}
	}
	// Also reached when the spawned object stands outside the rectangle, so an item whose object
	// has moved away is found at both places.
	return InCellRect(pItem->GetPosition(), x0, z0, x1, z1);
}

// The nearest distance along the ray at which it meets a world sphere of the
// subtree, or kNoHit.
void RayTestSubtree(const CSGObject* pNode, const Vec3f& origin, const Vec3f& direction, float& best) {
	if (!pNode)
		return;
	if (const CSpatial* pSpatial = pNode->GetSpatial()) {
		const SSphere& sphere = pSpatial->m_World.m_Sphere;
		// The direction need not have unit length: dividing by its square makes t count in lengths
		// of the direction. From the origin along (2,0,0) to a sphere at (10,0,0) with radius 1,
		// dd is 4, b -5, c 24.75 and disc 0.25, so t is 4.5 and the distance 9.
		const float dd = direction.Dot(direction);
		if (dd > 0.0f && sphere.m_fRadius > 0.0f) {
			const Vec3f oc = origin - sphere.m_vCentre;
			const float b = oc.Dot(direction) / dd;
			const float c = (oc.Dot(oc) - sphere.m_fRadius * sphere.m_fRadius) / dd;
			const float disc = b * b - c;
			if (disc >= 0.0f) {
				// The nearer crossing comes first. It is negative when the ray starts inside the
				// sphere, and then the exit point counts; if that is negative too, the sphere lies
				// behind.
				float t = -b - std::sqrt(disc);
				if (t < 0.0f)
					t = -b + std::sqrt(disc);
				if (t >= 0.0f) {
					const float distance = t * std::sqrt(dd);
					// The value only ever shrinks, so the caller must start it at kNoHit.
					if (distance < best)
						best = distance;
				}
			}
		}
	}
	// Children are tested even when the group's own sphere was missed; the spheres do not prune
	// the walk.
	if (IsKindOf(pNode, &CSGGroup::s_ClassDesc)) {
		const CSGGroup* pGroup = static_cast<const CSGGroup*>(pNode);
		for (UI32 i = 0; i < pGroup->GetChildCount(); ++i)
			RayTestSubtree(pGroup->GetChild(i), origin, direction, best);
	}
}

} // namespace

// Sets both at once; to change one, pass the other's present value from its getter.
void SetInstanceSwitches(bool bGenerate, bool bPromote) {
	g_bGenerateSwitch = bGenerate;
	g_bPromoteSwitch = bPromote;
}

bool GetGenerateSwitch() { return g_bGenerateSwitch; }
bool GetPromoteSwitch() { return g_bPromoteSwitch; }

bool MatchNodeName(const CDBNode* pNode, const char* pattern) {
	return pNode && MatchNodeName(pNode->GetName(), pattern);
}

// Compares without regard to ASCII case. Without a star the whole name must match. With stars, the
// text before the first must begin the name, the text after the last must end it, and the pieces
// between must occur in order. A null pattern matches nothing.
bool MatchNodeName(const String& name, const char* pattern) {
	if (!pattern)
		return false;
	const char* text = name.GetText();
	const I32 length = name.GetLength();
	const char* star = std::strchr(pattern, '*');
	if (!star)
		return I32(std::strlen(pattern)) == length && EqualsIgnoringCase(text, pattern, length);
	const I32 prefixLength = I32(star - pattern);
	const char* last = std::strrchr(pattern, '*');
	const char* suffix = last + 1;
	const I32 suffixLength = I32(std::strlen(suffix));
	if (prefixLength > length || !EqualsIgnoringCase(text, pattern, prefixLength))
		return false;
	if (suffixLength > length || !EqualsIgnoringCase(text + length - suffixLength, suffix, suffixLength))
		return false;
	// For "Box*_a*1" and "box_02_a11" the suffix starts at 9 and the search at 3; "_a" is found at
	// 6 and ends at 8, before the suffix, so the name matches.
	const I32 suffixStart = length - suffixLength;
	I32 p = prefixLength;
	const char* piece = star + 1;
	// Every piece up to the last star is closed by a star, so the search for its end cannot fail.
	while (piece <= last) {
		const char* end = std::strchr(piece, '*');
		const I32 pieceLength = I32(end - piece);
		// Neighbouring stars enclose an empty piece, which asks for nothing.
		if (pieceLength > 0) {
			const I32 at = FindIgnoringCase(text, length, piece, pieceLength, p);
			if (at < 0)
				return false;
			// Taking the leftmost occurrence leaves the most room for the pieces still to come. A
			// middle piece may not reach into the suffix.
			p = at + pieceLength;
			if (p > suffixStart)
				return false;
		}
		piece = end + 1;
	}
	return true;
}

namespace level {

// Brings radians into the range from 0 to one turn. A positive angle of exactly one turn stays as
// it is, and infinities and NaN give 0.
float WrapAngle(float a) {
	if (!std::isfinite(a))
		return 0.0f;
	// Far out of range, the stepping below would take millions of turns.
	if (std::fabs(a) > 1000.0f * kTurnRadians)
		a = std::fmod(a, kTurnRadians);
	// The remainder above keeps its sign, so a negative angle still needs the step up by a turn.
	if (a > 0.0f) {
		while (a > kTurnRadians)
			a -= kTurnRadians;
	} else {
		while (a < 0.0f)
			a += kTurnRadians;
	}
	return a;
}

// A cell spans one unit, so cell 3 has its centre at 3.5. The height is always 0.
Vec3f CellCentre(CellKey key) {
	return Vec3f(float(I32(key & 0xFFFF) - I32(tilemap::CELL_BIAS)) + 0.5f, 0.0f,
		float(I32(key >> 16) - I32(tilemap::CELL_BIAS)) + 0.5f);
}

} // namespace level

// A definition path resolved from the application database's root; without
// an application, from the root of the node's own database.
DBRef ResolveDefinition(const String& path, const CDBNode* pContext) {
	// An empty path gives a null reference before any database is asked.
	if (path.IsEmpty())
		return DBRef();
	// With an application running, the context node plays no part.
	if (EngineApp())
		return CEngineGameApp::GetDBRef(path.GetText());
	CDatabase* pDatabase = pContext ? pContext->GetDatabase() : nullptr;
	return pDatabase ? pDatabase->GetRoot().ResolvePath(path) : DBRef();
}


// ---- IDBGameInstance ---------------------------------------------------------------------

namespace {

constexpr SDBKind kGameInstanceKind = {FourCC("dbIN"), "IDBGameInstance"};
constexpr SDBKind kGameLocatorBaseKind = {FourCC("dbIG"), "IDBGameLocator"};
constexpr SDBKind kGameDefKind = {FourCC("dbDG"), "IDBGameDef"};
constexpr SDBKind kInstanceContainerKind = {FourCC("dbCC"), "CDBGameInstanceContainer"};

} // namespace

VORN_DEFINE_DBNODE(IDBGameInstance, CDBNode, kGameInstanceKind);
VORN_DEFINE_DBNODE(IDBGameLocator, IDBGameInstance, kGameLocatorBaseKind);
VORN_DEFINE_DBNODE(IDBGameDef, CDBNode, kGameDefKind);
VORN_DEFINE_DBNODE(CDBGameInstanceContainer, IDBGameInstance, kInstanceContainerKind);

// The mark is taken once, at construction, so the switch must be set before the node is created.
IDBGameInstance::IDBGameInstance() : m_bGenerated(g_bGenerateSwitch) {}

// The base class handles the change first; the mark is dropped afterwards and does not come back
// here.
void IDBGameInstance::OnChanged() {
	CDBNode::OnChanged();
	if (g_bPromoteSwitch && m_bGenerated)
		m_bGenerated = false;
}

// A generated item is normally left out of what persists, but counts while the generate switch is
// on.
bool IDBGameInstance::IsPersistent() const { return g_bGenerateSwitch || !m_bGenerated; }

const char* IDBGameInstance::GetKindName() const { return "instance"; }
// The base has no place of its own: setters drop their value, and getters answer the origin,
// radius 0 and scale 1.
void IDBGameInstance::SetPosition(const Vec3f&) {}
Vec3f IDBGameInstance::GetPosition() const { return Vec3f(0, 0, 0); }
float IDBGameInstance::GetRadius() const { return 0.0f; }
void IDBGameInstance::LookAt(const Vec3f&) {}
Vec3f IDBGameInstance::GetLookAtPoint() const { return Vec3f(0, 0, 0); }
void IDBGameInstance::SetRotation(const Vec3f&) {}

// Derives a heading in degrees, about y only, from the position towards the look-at point.
Vec3f IDBGameInstance::GetRotation() const {
	const Vec3f d = GetLookAtPoint() - GetPosition();
	// Written as a negation so that a NaN difference, like points less than 0.01 apart, gives no
	// rotation.
	if (!(d.Dot(d) >= 0.0001f))
		return Vec3f(0, 0, 0);
	// Looking along +z gives 90 - 90 = 0 and along +x gives -90. Along -z the angle of -90 wraps
	// to 270 and gives 180, so results run from -90 to 270.
	return Vec3f(0, level::WrapAngle(std::atan2(d.z, d.x)) * kDegreesPerRadian - 90.0f, 0);
}

// Wraps each angle before converting, so SetRotation receives 0 to 360 degrees, whatever the
// input.
void IDBGameInstance::SetRotationRadians(const Vec3f& radians) {
	SetRotation(Vec3f(level::WrapAngle(radians.x) * kDegreesPerRadian, level::WrapAngle(radians.y) * kDegreesPerRadian,
		level::WrapAngle(radians.z) * kDegreesPerRadian));
}

// Wrapping turns a heading of -90 degrees into three quarters of a turn, so the result is never
// negative.
Vec3f IDBGameInstance::GetRotationRadians() const {
	const Vec3f d = GetRotation();
	return Vec3f(level::WrapAngle(d.x * kRadiansPerDegree), level::WrapAngle(d.y * kRadiansPerDegree),
		level::WrapAngle(d.z * kRadiansPerDegree));
}

void IDBGameInstance::SetScale(const Vec3f&) {}
Vec3f IDBGameInstance::GetScale() const { return Vec3f(1, 1, 1); }
CSGObject* IDBGameInstance::GetModel() const { return nullptr; }
DBRef IDBGameInstance::GetDef() const { return DBRef(); }
// The flag is a parameter of the node; a node without it counts as visible.
bool IDBGameInstance::IsEditHidden() const { return GetBool("edit_hide", false); }

// Returns the earlier state, so that a caller can put it back.
bool IDBGameInstance::SetEditHidden(bool bHidden) {
	const bool bOld = IsEditHidden();
	SetBool("edit_hide", bHidden);
	return bOld;
}

void IDBGameInstance::Rebuild() {}

const char* IDBGameLocator::GetKindName() const { return "locator"; }

// Accepts digits only: an empty text, a sign or a space fails.
bool IsDecimal(const String& text) {
	if (text.IsEmpty())
		return false;
	for (const char* p = text.GetText(); *p; ++p)
		if (*p < '0' || *p > '9')
			return false;
	return true;
}

// Null for a null node or one of another class, so callers can pass a lookup's result straight in.
IDBGameInstance* AsGameInstance(CDBNode* pNode) {
	return pNode && IsKindOf(pNode, &IDBGameInstance::s_ClassDesc) ? static_cast<IDBGameInstance*>(pNode) : nullptr;
}

// ---- IDBGameDef --------------------------------------------------------------------------

const char* IDBGameDef::GetInstanceType() const {
	// The definition's "instance" child is the template for its items, and its class decides the
	// kind name.
	if (const IDBGameInstance* pTemplate = AsGameInstance(FindChildByName("instance")))
		return pTemplate->GetKindName();
	return "instance";
}

CSGObject* IDBGameDef::GetVisual() const { return nullptr; }
void IDBGameDef::Instantiate(IDBGameInstance*) {}
SInstanceBounds IDBGameDef::GetBounds(const Matrix43&) const { return SInstanceBounds(); }

// Claims the single cell under the transform's translation row, with no regard to rotation; larger
// definitions must override it.
void IDBGameDef::GetFootprint(const Matrix43& transform, I32& x, I32& z, I32& width, I32& depth) const {
	const Vec3f position = transform.Row(3);
	const CellKey key = tilemap::MakeCellKey(position.x, position.z);
	x = I32(key & 0xFFFF) - I32(tilemap::CELL_BIAS);
	z = I32(key >> 16) - I32(tilemap::CELL_BIAS);
	width = 1;
	depth = 1;
}

const String& IDBGameDef::GetCollisionKey(I32) const {
	// Static, so that the returned reference stays good after the call.
	static const String s_Empty;
	return s_Empty;
}

// Help and label fall back to the key, so a definition that overrides only the key changes all
// three.
const String& IDBGameDef::GetCollisionHelp(I32 slot) const { return GetCollisionKey(slot); }
const String& IDBGameDef::GetCollisionLabel(I32 slot) const { return GetCollisionKey(slot); }

// ---- CDBGameInstanceContainer ------------------------------------------------------------

void CDBGameInstanceContainer::RefreshFromDefinitions() {
	// Brings each item up to date with its definition's template. An item of the template's class
	// is updated in place; one of another class is replaced by a new item. Items without a
	// definition or template are left alone.
	const DBRef items = GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		IDBGameInstance* pChild = AsGameInstance(items.GetChild(i));
		if (!pChild)
			continue;
		const DBRef definition = pChild->GetDef();
		const IDBGameInstance* pTemplate = AsGameInstance(definition.FindChild("instance"));
		if (!pTemplate)
			continue;
		if (pTemplate->GetClassDesc() == pChild->GetClassDesc()) {
			pChild->SyncFrom(pTemplate);
			continue;
		}
		DBUrl url;
		// The replacement finds its definition by address, so an item whose definition has none
		// stays as it is.
		if (!definition.GetUrl(url))
			continue;
		// The old item leaves first, so that its replacement may take its name.
		const TSmartPtr<IDBGameInstance> spOld(pChild);
		// The counted pointer above keeps the old item alive after it leaves the list, as its
		// name, place and data are read below.
		DBRef(pChild).RemoveFromParent();
		SInstanceDesc desc;
		desc.name = spOld->GetName();
		desc.def = url.ToString();
		desc.pos = spOld->GetPosition();
		desc.rot = spOld->GetRotation();
		if (const TSmartPtr<IDBGameInstance> spNew = CreateItem(desc)) {
			// The old item's data go in first and the template's last; reversing the two would let
			// old data overwrite the template's.
			spNew->SyncFrom(spOld);
			spNew->SyncFrom(pTemplate);
		}
		// The removal moved the next item into this index. Stepping back keeps it from being
		// skipped: with item 2 gone, the former item 3 is visited as the new 2.
		--i;
	}
}

// The base can neither make nor hold items. With this null items node, adding and removing fail
// and searches find nothing.
TSmartPtr<IDBGameInstance> CDBGameInstanceContainer::CreateItem(const SInstanceDesc&) { return nullptr; }
DBRef CDBGameInstanceContainer::GetItemsNode() const { return DBRef(); }
const char* CDBGameInstanceContainer::GetItemKindName() const { return "instance"; }

// An unnamed item starts from its kind name, such as "instance_0". A named item has its own name
// set again, because it may now meet a sibling with the same one.
void CDBGameInstanceContainer::AssignUniqueName(IDBGameInstance* pItem) {
	if (!pItem)
		return;
	String name = pItem->GetName();
	if (name.IsEmpty()) {
		name = String(GetItemKindName());
		name.Append("_0");
	}
	DBRef(pItem).SetName(name, true);
}

bool CDBGameInstanceContainer::AddItem(IDBGameInstance* pItem) {
	const DBRef items = GetItemsNode();
	if (!pItem || !items.IsValid() || !items.AddChild(DBRef(pItem), false))
		return false;
	// Runs after the item has joined the list, so that its name is settled among its new siblings.
	AssignUniqueName(pItem);
	return true;
}

bool CDBGameInstanceContainer::RemoveItem(IDBGameInstance* pItem) {
	const DBRef items = GetItemsNode();
	// Only a direct child of the items node is removed; an item of another container is refused.
	if (!pItem || !items.IsValid() || pItem->GetParentNode() != items.GetNode())
		return false;
	DBRef(pItem).RemoveFromParent();
	return true;
}

// An empty name falls back to the kind name with "_0", as for a new item. Only a null item makes
// this fail.
bool CDBGameInstanceContainer::RenameItem(IDBGameInstance* pItem, const String& name) {
	if (!pItem)
		return false;
	String newName = name;
	if (newName.IsEmpty()) {
		newName = String(GetItemKindName());
		newName.Append("_0");
	}
	DBRef(pItem).SetName(newName, true);
	return true;
}

// Tries three readings in order: a list index, the word "_last", then a path below the items node.
IDBGameInstance* CDBGameInstanceContainer::FindItem(const String& name) const {
	const DBRef items = GetItemsNode();
	if (!items.IsValid() || name.IsEmpty())
		return nullptr;
	const I32 count = items.GetChildCount();
	// A name made of digits is always an index, so an item called "12" cannot be found by that
	// name.
	if (IsDecimal(name)) {
		// More digits than an index holds select nothing.
		if (name.GetLength() > 9)
			return nullptr;
		// Nine digits reach at most 999999999, which fits the index type.
		const I32 index = I32(std::strtol(name.GetText(), nullptr, 10));
		return index < count ? AsGameInstance(items.GetChild(index)) : nullptr;
	}
	if (std::strcmp(name.GetText(), "_last") == 0)
		return count > 0 ? AsGameInstance(items.GetChild(count - 1)) : nullptr;
	// Names come from console lines, scripts and station definitions: only
	// what lies below the items node may be found.
	const DBUrl url(name);
	if (url.IsAbsolute())
		return nullptr;
	for (UI32 i = 0; i < url.GetComponentCount(); ++i)
		if (url.GetComponent(i) == String(".."))
			return nullptr;
	// Null too when the path ends at a node that is not an instance.
	return AsGameInstance(items.Resolve(url));
}

// Returns the first match in list order when several items share the cell. Items hidden in the
// editor are passed over.
IDBGameInstance* CDBGameInstanceContainer::FindItemAtCell(const Vec3f& point) const {
	const CellKey key = tilemap::MakeCellKey(point.x, point.z);
	const I32 x = I32(key & 0xFFFF) - I32(tilemap::CELL_BIAS);
	const I32 z = I32(key >> 16) - I32(tilemap::CELL_BIAS);
	const DBRef items = GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		IDBGameInstance* pItem = AsGameInstance(items.GetChild(i));
		if (pItem && !pItem->IsEditHidden() && ItemInCellRect(pItem, x, z, x, z))
			return pItem;
	}
	return nullptr;
}

// When nothing is hit the result is null and fDistance stays at kNoHit, so check the pointer
// before using the distance.
IDBGameInstance* CDBGameInstanceContainer::PickItem(const Vec3f& origin, const Vec3f& direction, float& fDistance) const {
	IDBGameInstance* pBest = nullptr;
	fDistance = kNoHit;
	const DBRef items = GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		IDBGameInstance* pItem = AsGameInstance(items.GetChild(i));
		if (!pItem || pItem->IsEditHidden() || !pItem->GetModel())
			continue;
		float distance = kNoHit;
		RayTestSubtree(pItem->GetModel(), origin, direction, distance);
		// The strict comparison keeps the earlier item when two are equally far.
		if (distance < fDistance) {
			fDistance = distance;
			pBest = pItem;
		}
	}
	return pBest;
}

// Replaces the contents of out with every item hit, nearest first.
void CDBGameInstanceContainer::PickItems(TArray<SInstanceHit>& out, const Vec3f& origin, const Vec3f& direction) const {
	out.RemoveAll();
	const DBRef items = GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		IDBGameInstance* pItem = AsGameInstance(items.GetChild(i));
		if (!pItem || pItem->IsEditHidden() || !pItem->GetModel())
			continue;
		float distance = kNoHit;
		RayTestSubtree(pItem->GetModel(), origin, direction, distance);
		if (!(distance < kNoHit))
			continue;
		// Steps past all hits that are not farther, so equal distances keep list order: 5, 2, 5
		// becomes 2, 5, 5 with the later 5 last.
		UI32 at = 0;
		while (at < out.GetCount() && !(out[at].fDistance > distance))
			++at;
		out.Insert(at, SInstanceHit {distance, pItem});
	}
}

void CDBGameInstanceContainer::CollectItemsInScreenRect(
	TArray<IDBGameInstance*>& out, CSGCamera* pCamera, float x, float y, float width, float height) const {
	// Unlike PickItems, this adds to what out already holds; a null camera adds nothing.
	if (!pCamera)
		return;
	// A point the camera cannot project counts as outside; the rectangle's edges count as inside.
	const auto inRect = [&](const Vec3f& point) {
		float screen[2];
		return pCamera->ProjectToScreen(screen, point) && screen[0] >= x && screen[0] <= x + width && screen[1] >= y &&
			   screen[1] <= y + height;
	};
	const DBRef items = GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		IDBGameInstance* pItem = AsGameInstance(items.GetChild(i));
		if (!pItem || pItem->IsEditHidden())
			continue;
		bool bIn = inRect(pItem->GetPosition());
		// The model may stand away from the item's own position, so its world place gets a second
		// chance.
		if (!bIn) {
			if (const CSGObject* pModel = pItem->GetModel())
				if (const CSpatial* pSpatial = pModel->GetSpatial())
					bIn = inRect(pSpatial->GetWorldMatrix().Row(3));
		}
		if (bIn)
			out.Add(pItem);
	}
}

// The two keys are opposite corners in either order, both included: (5,2) and (1,8) cover x 1 to 5
// and z 2 to 8. Matches are added to what out already holds.
void CDBGameInstanceContainer::CollectItemsInCellRect(TArray<IDBGameInstance*>& out, CellKey a, CellKey b) const {
	const I32 ax = I32(a & 0xFFFF) - I32(tilemap::CELL_BIAS);
	const I32 az = I32(a >> 16) - I32(tilemap::CELL_BIAS);
	const I32 bx = I32(b & 0xFFFF) - I32(tilemap::CELL_BIAS);
	const I32 bz = I32(b >> 16) - I32(tilemap::CELL_BIAS);
	const I32 x0 = ax < bx ? ax : bx;
	const I32 x1 = ax < bx ? bx : ax;
	const I32 z0 = az < bz ? az : bz;
	const I32 z1 = az < bz ? bz : az;
	const DBRef items = GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		IDBGameInstance* pItem = AsGameInstance(items.GetChild(i));
		if (pItem && !pItem->IsEditHidden() && ItemInCellRect(pItem, x0, z0, x1, z1))
			out.Add(pItem);
	}
}

// Enters the type names of the same four kinds that the node definitions above use, so a kind
// added there needs its entry here too.
void RegisterGameInstanceTypeNames() {
	for (const SDBKind& kind : {kGameInstanceKind, kGameLocatorBaseKind, kGameDefKind, kInstanceContainerKind})
		RegisterDBNodeTypeName(kind.pszTypeName);
}

} // namespace vorn
