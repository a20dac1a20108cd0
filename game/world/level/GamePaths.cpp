/*
 * Builds paths out of nodes that sit on tile map cells, and keeps references to a path intact when
 * it is renamed. A path creates its nodes and places them behind a given node, at an index, or
 * through AddItem. The paths container creates whole paths. Nodes store cell keys, so a point
 * handed to them loses its height and its place within the cell.
 */
#include "game/world/level/GamePaths.h"

#include "engine/core/math/Angles.h"
#include "game/world/GameWorld.h"

#include <cmath>
#include <cstdlib>

namespace vorn {

namespace {

constexpr SDBKind kPathNodeKind = {FourCC("dbGN"), "gpnode"};
constexpr SDBKind kPathKind = {FourCC("dbGP"), "gpath"};
// The world makes its paths container itself; the id it shares with the
// path is never registered for it.
constexpr SDBKind kPathsKind = {FourCC("dbGP"), "CGamePaths"};

} // namespace

VORN_DEFINE_DBNODE(CDBGamePathNode, IDBGameInstance, kPathNodeKind);
VORN_DEFINE_DBNODE(CDBGamePath, CDBGameInstanceContainer, kPathKind);
VORN_DEFINE_DBNODE(CGamePaths, CDBGameInstanceContainer, kPathsKind);

// Steps 100 units from the centre of the point's cell and snaps to the centre of the cell reached.
// The added 90 degrees make yaw 0 look along +z and yaw 90 along -x, as a locator's forward row
// does.
Vec3f CellAhead(const Vec3f& point, float yawDegrees) {
	const Vec3f centre = level::CellCentre(tilemap::MakeCellKey(point.x, point.z));
	const float a = level::WrapAngle((yawDegrees + 90.0f) * kRadiansPerDegree);
	return level::CellCentre(tilemap::MakeCellKey(centre.x + 100.0f * std::cos(a), centre.z + 100.0f * std::sin(a)));
}

// ---- CDBGamePathNode ---------------------------------------------------------------------

CDBGamePathNode::CDBGamePathNode() {
	SetUInt("a", 0, &m_uiCell);
	SetUInt("la", 0xFFFFFFFF, &m_uiLookAtCell);
	SetReal("speed_mod", 1.0f, &m_fSpeedMod);
	SetReal("wait", 0.0f, &m_fWait);
	SetString("text", "", &m_strText);
}

void CDBGamePathNode::SetPosition(const Vec3f& point) { SetUInt("a", tilemap::MakeCellKey(point.x, point.z)); }

void CDBGamePathNode::LookAt(const Vec3f& point) { SetUInt("la", tilemap::MakeCellKey(point.x, point.z)); }

// ---- CDBGamePath -------------------------------------------------------------------------

CDBGamePath::CDBGamePath() {
	SetReal("speed", 0.3f, &m_fSpeed);
	SetString("behavior", "", &m_strBehavior);
}

TSmartPtr<IDBGameInstance> CDBGamePath::CreateItem(const SInstanceDesc& desc) {
	TSmartPtr<CDBGamePathNode> spNode = MakeRef<CDBGamePathNode>();
	CDBGamePathNode* pAnchor = nullptr;
	// A leading '/' marks the path of a node to insert behind. If it finds no path node, the text
	// is no decimal either, so the new node goes through AddItem.
	if (!desc.def.IsEmpty() && desc.def.GetText()[0] == '/') {
		CDBNode* pFound = ResolveDefinition(desc.def, this).GetNode();
		if (pFound && IsKindOf(pFound, &CDBGamePathNode::s_ClassDesc))
			pAnchor = static_cast<CDBGamePathNode*>(pFound);
	}
	spNode->SetPosition(level::CellCentre(tilemap::MakeCellKey(desc.pos.x, desc.pos.z)));
	spNode->LookAt(CellAhead(desc.pos, desc.rot.y));
	const CDBNodePtr spChild(spNode.Get());
	if (pAnchor) {
		I32 index = -1;
		if (!IndexOfChild(pAnchor, index))
			return TSmartPtr<IDBGameInstance>(spNode.Get());
		// An anchor at index 2 puts the new node at 3.
		if (!InsertChild(UI32(index + 1), spChild))
			return nullptr;
		// Uniqueness is judged among siblings, so the node has to be a child first.
		AssignUniqueName(spNode);
	} else if (IsDecimal(desc.def)) {
		// An index past the children clips to the end.
		const unsigned long index = desc.def.GetLength() > 9 ? 0xFFFFFFFFul : std::strtoul(desc.def.GetText(), nullptr, 10);
		// Ten digits or more might not fit 32 bits and count as past the end: "12" gives 12,
		// "12345678901" gives 0xFFFFFFFF.
		if (!InsertChild(UI32(index), spChild))
			return nullptr;
		AssignUniqueName(spNode);
	} else if (!AddItem(spNode)) {
		return nullptr;
	}
	return TSmartPtr<IDBGameInstance>(spNode.Get());
}

// ---- CGamePaths --------------------------------------------------------------------------

CGamePaths::CGamePaths(CGameWorld* pOwner) : m_Owner(pOwner) {}

TSmartPtr<IDBGameInstance> CGamePaths::CreateItem(const SInstanceDesc& desc) {
	TSmartPtr<CDBGamePath> spPath = MakeRef<CDBGamePath>();
	if (!desc.name.IsEmpty()) {
		spPath->SetName(desc.name.GetText());
	} else {
		const DBRef definition = ResolveDefinition(desc.def, m_Items.GetNode());
		if (definition.IsValid())
			spPath->SetName(definition.GetName().GetText());
	}
	spPath->SetPosition(desc.pos);
	AddItem(spPath);
	return TSmartPtr<IDBGameInstance>(spPath.Get());
}

bool CGamePaths::RenameItem(IDBGameInstance* pItem, const String& name) {
	if (!pItem)
		return false;
	// A copy, because the item's own name changes below while the old one is still compared.
	const String oldName = pItem->GetName();
	TArray<DBRef> references;
	if (CGameWorld* pOwner = m_Owner.Get()) {
		const DBRef paths = pOwner->GetPaths().GetItemsNode();
		paths.CollectByString("patrol_path", oldName.GetText(), references);
		paths.CollectByString("path", oldName.GetText(), references);
	}
	// No reference has been rewritten yet, so a refused rename leaves them as they were.
	if (!CDBGameInstanceContainer::RenameItem(pItem, name))
		return false;
	const String& newName = pItem->GetName();
	static const String s_None;
	// Each key is compared again, as a node collected for one may name a different path in the
	// other. A node listed twice has both rewritten on the first visit.
	for (UI32 i = 0; i < references.GetCount(); ++i) {
		const DBRef& node = references[i];
		if (node.GetString("patrol_path", s_None).Equals(oldName, true))
			node.SetString("patrol_path", newName);
		if (node.GetString("path", s_None).Equals(oldName, true))
			node.SetString("path", newName);
	}
	return true;
}

// Enters names only; RegisterGameLocatorKinds registers the creators of nodes and paths.
void RegisterGamePathTypeNames() {
	for (const SDBKind& kind : {kPathNodeKind, kPathKind, kPathsKind})
		RegisterDBNodeTypeName(kind.pszTypeName);
}

} // namespace vorn
