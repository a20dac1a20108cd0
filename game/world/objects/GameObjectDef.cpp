#include "game/world/objects/GameObjectDef.h"

#include "engine/db/Database.h"

namespace vorn {

namespace {

constexpr SDBKind kGameObjectDefKind = {FourCC("dbOB"), "game_obj_def"};
// Shorter paths are placeholders in old definitions ("-", "0"), never links.
constexpr I32 kGameObjectDefMinPath = 3;

} // namespace

VORN_DEFINE_DBNODE(CDBGameObjectDef, IDBGameDef, kGameObjectDefKind);

CDBGameObjectDef::CDBGameObjectDef() {
	SetString("object_fx", "", &m_ObjectFX.m_sPath);
	SetString("break_fx", "", &m_BreakFX.m_sPath);
	SetString("captured_fx", "", &m_CapturedFX.m_sPath);
	SetString("capturing_fx", "", &m_CapturingFX.m_sPath);
}

// The members' own order of destruction is the one wanted: capturing,
// captured, break, object, each its node before its path.
CDBGameObjectDef::~CDBGameObjectDef() = default;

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
	SFXLink* pLink = const_cast<CDBGameObjectDef*>(this)->GetLink(slot);
	return pLink ? pLink->m_sPath : EmptyString();
}

DBRef CDBGameObjectDef::GetLinkedNode(EGameObjectFX slot) {
	SFXLink* pLink = GetLink(slot);
	if (!pLink)
		return DBRef();
	if (pLink->m_Node || pLink->m_sPath.GetLength() < kGameObjectDefMinPath)
		return pLink->m_Node;
	DBRef found = DBRef(this).ResolvePath(pLink->m_sPath);
	// A path back to the definition or above it would hold the tree that
	// holds the definition: answered, never kept.
	for (CDBNode* pUp = GetParentNode(); found && pUp; pUp = pUp->GetParentNode())
		if (found.GetNode() == pUp)
			return found;
	if (found.GetNode() != this)
		pLink->m_Node = found;
	return found;
}

void RegisterGameObjectDef(CDatabase& database) {
	if (!database.GetObjectFactory().FindCreator(CDBGameObjectDef::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBGameObjectDef::s_Creator);
}

} // namespace vorn
