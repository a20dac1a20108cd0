/*
 * Links triggers to the tile-map cells they cover, so a lookup by position reads one cell's list
 * instead of walking every trigger. A trigger's database children are the lasting record of its
 * cells, and the cell lists are derived from them: Attach builds the links from the children,
 * Detach takes them out, and the brush calls edit both sides. The container runs Attach and Detach
 * when its source node changes or an item joins or leaves. A world must be known before links can
 * be edited.
 */
#include "game/world/objects/GameTriggers.h"

#include "engine/db/DBKinds.h"
#include "engine/db/Database.h"
#include "game/world/GameWorld.h"

namespace vorn {

namespace {

constexpr SDBKind kGameTriggerKind = {FourCC("dbTR"), "gtrigger"};
// The world makes its container itself; the creator is kept for the id.
constexpr SDBKind kGameTriggersKind = {FourCC("dbGT"), "CGameTriggers"};
// A cell child without "a" reads as this and is skipped.
constexpr UI32 kNoCell = 0xFFFFFFFF;

// Leading blanks skipped; hexadecimal after "0x", else decimal digits up to
// the first other character; 0 for a text without a number. Wraps in 32 bits.
UI32 TriggerBrushKey(const String& text) {
	const char* p = text.GetText();
	if (!p)
		return 0;
	while (*p == ' ' || *p == '\t')
		++p;
	UI32 value = 0;
	// "0x1F" gives 1 * 16 + 15 = 31 and "12ab" gives 12. A bare "0x" gives 0, and so does a text
	// that starts with a minus sign.
	if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
		for (p += 2;; ++p) {
			const char c = *p;
			UI32 digit;
			if (c >= '0' && c <= '9')
				digit = UI32(c - '0');
			else if (c >= 'a' && c <= 'f')
				digit = UI32(c - 'a' + 10);
			else if (c >= 'A' && c <= 'F')
				digit = UI32(c - 'A' + 10);
			else
				break;
			value = value * 16 + digit;
		}
		return value;
	}
	for (; *p >= '0' && *p <= '9'; ++p)
		value = value * 10 + UI32(*p - '0');
	return value;
}

CDBGameTrigger* AsGameTrigger(CDBNode* pNode) {
	// The kind is tested before the cast, so callers may pass a node of another kind, or null, and
	// get null back.
	return pNode && IsKindOf(pNode, &CDBGameTrigger::s_ClassDesc) ? static_cast<CDBGameTrigger*>(pNode) : nullptr;
}

// Index of the first link to the trigger, or -1.
I32 FindTriggerLink(const TArray<TWeakRef<CRefObject>>& list, const CDBGameTrigger* pTrigger) {
	// The trigger must not be null: a dead link reads as null and would match it.
	for (UI32 i = 0; i < list.GetCount(); ++i)
		if (list[i].Get() == pTrigger)
			return I32(i);
	return -1;
}

} // namespace

VORN_DEFINE_DBNODE(CDBGameTrigger, IDBGameInstance, kGameTriggerKind);
VORN_DEFINE_DBNODE(CGameTriggers, CDBGameInstanceContainer, kGameTriggersKind);

void RegisterGameTriggerKinds(CDatabase& database) {
	// The creator is registered only if the factory has none under this class id, so a second call
	// does not register it again.
	if (!database.GetObjectFactory().FindCreator(CDBGameTrigger::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBGameTrigger::s_Creator);
	RegisterDBNodeTypeName(kGameTriggerKind.pszTypeName);
	RegisterDBNodeTypeName(kGameTriggersKind.pszTypeName);
}

// ---- CDBGameTrigger ----------------------------------------------------------------------

CDBGameTrigger::CDBGameTrigger() {
	SetBool("must_sneak", false, &m_bMustSneak);
	SetBool("cant_sneak", false, &m_bCantSneak);
}

CDBGameTrigger::~CDBGameTrigger() {}

String CDBGameTrigger::CellChildName(CellKey key) {
	String name;
	// Key 0x10002 gives "_65538". RemoveCell finds the child by this name alone, so AddCell has to
	// use the same form.
	name.Format("_%u", unsigned(key));
	return name;
}

Vec3f CDBGameTrigger::GetPosition() const {
	const DBRef first = DBRef(const_cast<CDBGameTrigger*>(this)).GetChild(0);
	if (first.IsNull())
		return Vec3f(0, 0, 0);
	const UI32 key = first.GetUI32("a", kNoCell);
	// The low half of the key is the x cell and the high half the z cell, both stored with 0x7FFF
	// added. Key 0x80007FFF is cell (0, 1), whose centre is (0.5, 0, 1.5).
	return Vec3f(float(I32(key & 0xFFFF) - 0x7FFF) + 0.5f, 0.0f, float(I32(key >> 16) - 0x7FFF) + 0.5f);
}

TArray<TWeakRef<CRefObject>>* CDBGameTrigger::CellList(CellKey key) {
	CGameWorld* pWorld = m_World.Get();
	if (!pWorld)
		return nullptr;
	// GetCell makes a cell that does not exist yet. That suits adding a link; code that only looks
	// or removes tests HasChunk first.
	return &pWorld->GetTileMap().GetCell(key).m_aTriggers;
}

void CDBGameTrigger::Attach(CGameWorld* pWorld) {
	// Set before the loop, because CellList takes the world from this member.
	m_World = pWorld;
	if (!pWorld)
		return;
	const DBRef self(this);
	for (I32 i = 0; i < self.GetChildCount(); ++i) {
		const UI32 key = self.GetChild(i).GetUI32("a", kNoCell);
		if (key == kNoCell)
			continue;
		TArray<TWeakRef<CRefObject>>* pList = CellList(key);
		// The search keeps one link per cell, so attaching again, or two children with the same
		// key, adds no second one.
		if (pList && FindTriggerLink(*pList, this) < 0)
			pList->Add(TWeakRef<CRefObject>(this));
	}
}

void CDBGameTrigger::Detach() {
	CGameWorld* pWorld = m_World.Get();
	if (!pWorld)
		return;
	const DBRef self(this);
	for (I32 i = 0; i < self.GetChildCount(); ++i) {
		const UI32 key = self.GetChild(i).GetUI32("a", kNoCell);
		// A cell never made holds no link; looking would make it.
		if (key == kNoCell || !pWorld->GetTileMap().HasChunk(tilemap::ChunkKeyOf(key)))
			continue;
		TArray<TWeakRef<CRefObject>>* pList = CellList(key);
		// Removing one link is enough, as Attach and AddCell refuse to add a duplicate.
		const I32 at = pList ? FindTriggerLink(*pList, this) : -1;
		if (at >= 0)
			pList->RemoveAt(UI32(at));
	}
}

bool CDBGameTrigger::AddCell(CellKey key) {
	if (!m_World.Get())
		return false;
	// An existing child of that name is reused, so painting a cell twice leaves one child. It is
	// written before the list is checked: a false result can still mean that the child was made or
	// refreshed.
	const DBRef child = DBRef(this).GetOrCreateChild(CellChildName(key).GetText());
	child.SetUI32("a", key);
	TArray<TWeakRef<CRefObject>>* pList = CellList(key);
	if (!pList || FindTriggerLink(*pList, this) >= 0)
		return false;
	pList->Add(TWeakRef<CRefObject>(this));
	return true;
}

bool CDBGameTrigger::RemoveCell(CellKey key) {
	CGameWorld* pWorld = m_World.Get();
	if (!pWorld)
		return false;
	DBRef child = DBRef(this).FindChild(CellChildName(key));
	if (child.IsNull() || !pWorld->GetTileMap().HasChunk(tilemap::ChunkKeyOf(key)))
		return false;
	TArray<TWeakRef<CRefObject>>* pList = CellList(key);
	const I32 at = pList ? FindTriggerLink(*pList, this) : -1;
	// The child is removed only after its link was found, so every false return leaves both the
	// record and the list as they were.
	if (at < 0)
		return false;
	pList->RemoveAt(UI32(at));
	child.RemoveFromParent();
	return true;
}

// ---- CGameTriggers -----------------------------------------------------------------------

CGameTriggers::~CGameTriggers() {}

void CGameTriggers::SetSource(const DBRef& items) {
	if (items.Get() == m_Items.Get())
		return;
	CGameWorld* pWorld = m_World.Get();
	// The old triggers can be reached only through m_Items, so they are detached before it is
	// replaced. Without a world both loops are skipped and just the node is stored.
	if (pWorld && m_Items.IsValid())
		for (I32 i = 0; i < m_Items.GetChildCount(); ++i)
			if (CDBGameTrigger* pTrigger = AsGameTrigger(m_Items.GetChild(i).GetNode()))
				pTrigger->Detach();
	m_Items = items;
	if (pWorld && m_Items.IsValid())
		for (I32 i = 0; i < m_Items.GetChildCount(); ++i)
			if (CDBGameTrigger* pTrigger = AsGameTrigger(m_Items.GetChild(i).GetNode()))
				pTrigger->Attach(pWorld);
}

TSmartPtr<IDBGameInstance> CGameTriggers::CreateItem(const SInstanceDesc& desc) {
	const DBRef def = ResolveDefinition(desc.def, m_Items.GetNode());
	TSmartPtr<CDBGameTrigger> spTrigger;
	CDBNode* pTemplate = def.FindChild("instance").GetNode();
	// The template's kind is checked before it is cloned. If there is no usable template or copy,
	// the empty trigger below takes its place.
	if (AsGameTrigger(pTemplate)) {
		CDBNodePtr spCopy = pTemplate->Clone();
		spTrigger = TSmartPtr<CDBGameTrigger>(AsGameTrigger(spCopy.Get()));
	}
	if (!spTrigger)
		spTrigger = MakeRef<CDBGameTrigger>();
	if (def.IsValid())
		spTrigger->SetName(def.GetName().GetText());
	spTrigger->SetPosition(desc.pos);
	// Any cell children the trigger has by now get their links here.
	AddItem(spTrigger);
	return TSmartPtr<IDBGameInstance>(spTrigger.Get());
}

bool CGameTriggers::AddItem(IDBGameInstance* pItem) {
	CDBGameTrigger* pTrigger = AsGameTrigger(pItem);
	if (!pTrigger)
		return false;
	pTrigger->Attach(m_World.Get());
	return CDBGameInstanceContainer::AddItem(pItem);
}

bool CGameTriggers::RemoveItem(IDBGameInstance* pItem) {
	CDBGameTrigger* pTrigger = AsGameTrigger(pItem);
	if (!pTrigger)
		return false;
	pTrigger->Detach();
	return CDBGameInstanceContainer::RemoveItem(pItem);
}

CDBGameTrigger* CGameTriggers::FindTriggerAt(const Vec3f& point, const CDBGameTrigger* pAfter) const {
	CGameWorld* pWorld = m_World.Get();
	if (!pWorld)
		return nullptr;
	const CellKey key = tilemap::MakeCellKey(point.x, point.z);
	// Tested first so that asking about an empty place does not create cells.
	if (!pWorld->GetTileMap().HasChunk(tilemap::ChunkKeyOf(key)))
		return nullptr;
	const TArray<TWeakRef<CRefObject>>& list = pWorld->GetTileMap().GetCell(key).m_aTriggers;
	UI32 i = 0;
	// Passing each result back in walks the list: with A, a dead link and B, null gives A, A gives
	// B and B gives null. A trigger that is not in this cell's list ends the walk at once.
	if (pAfter) {
		const I32 at = FindTriggerLink(list, pAfter);
		if (at < 0)
			return nullptr;
		i = UI32(at) + 1;
	}
	for (; i < list.GetCount(); ++i)
		if (CRefObject* pObject = list[i].Get())
			return static_cast<CDBGameTrigger*>(pObject);
	return nullptr;
}

bool CGameTriggers::ApplyBrush(IDBGameInstance* pItem, const String& mode, const TArray<String>& args) {
	CDBGameTrigger* pTrigger = AsGameTrigger(pItem);
	if (!pTrigger || args.GetCount() == 0)
		return false;
	const UI32 key = TriggerBrushKey(args[0]);
	// The result tells whether a link changed, so expanding over a cell that is already linked
	// returns false.
	if (mode == String("expand"))
		return pTrigger->AddCell(key);
	if (mode == String("shrink"))
		return pTrigger->RemoveCell(key);
	return false;
}

bool CGameTriggers::ToggleBrushMode(String& mode) const {
	// The text is written only when it is one of the two modes; other text stays as it was.
	if (mode == String("expand")) {
		mode = String("shrink");
		return true;
	}
	if (mode == String("shrink")) {
		mode = String("expand");
		return true;
	}
	return false;
}

} // namespace vorn
