/*
 * Holds the splat table and the automatic splat rule's database fields. AddSplat copies each entry
 * to the heap under its 16-bit code, and the manager owns that copy. Clear, which Setup and the
 * destructor both run, unlinks and deletes them.
 */
#include "game/world/render/GameSplatManager.h"

#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"

namespace vorn {

namespace {

constexpr SDBKind kAutoSplatKind = {FourCC("auSP"), "auto_splat"};

} // namespace

VORN_DEFINE_DBNODE(CDBAutoSplat, CDBNode, kAutoSplatKind);

// The numeric defaults repeat the header's member initialisers, so change both together.
CDBAutoSplat::CDBAutoSplat() {
	SetString("splat", "unknown", &m_strSplat);
	SetReal("min_height", 0.0f, &m_fMinHeight);
	SetReal("max_height", 0.0f, &m_fMaxHeight);
	SetUInt("id", 0, &m_uiId);
	SetReal("dist_walk", 9999.0f, &m_fDistWalk);
	SetReal("dist_vis", 9999.0f, &m_fDistVis);
	SetReal("weight", 0.0f, &m_fWeight);
	SetReal("width", 0.0f, &m_fWidth);
	SetReal("noise", 0.0f, &m_fNoise);
}

void RegisterSplatNodeKinds(CDatabase& database) {
	if (!database.GetObjectFactory().FindCreator(CDBAutoSplat::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBAutoSplat::s_Creator);
	RegisterDBNodeTypeName(kAutoSplatKind.pszTypeName);
}

CGameSplatManager::~CGameSplatManager() { Clear(); }

bool CGameSplatManager::Setup(const DBRef& config) {
	// Must come first: with an old entry still under code 0, AddSplat would refuse the new ground
	// material.
	Clear();
	m_Config = config;
	m_List = config.FindChild("list");
	m_Auto = config.FindChild("auto");
	SSplatEntry ground;
	ground.m_Material = CEngineGameApp::GetDBRef("/game.tile.material");
	AddSplat(0, ground);
	return true;
}

void CGameSplatManager::Clear() {
	// Pointers are gathered first so that the table is not changed while it is being walked.
	TArray<SSplatEntry*> entries;
	for (auto& link : m_Splats)
		entries.Add(link.m_Value);
	for (SSplatEntry* pEntry : entries) {
		m_Splats.Remove(pEntry->m_usCode, pEntry, true);
		delete pEntry;
	}
	m_Config = m_List = m_Auto = DBRef();
}

bool CGameSplatManager::AddSplat(UI16 usCode, const SSplatEntry& entry) {
	if (m_Splats.Contains(usCode))
		return false;
	SSplatEntry* pEntry = new SSplatEntry(entry);
	// Replaces any code the caller's entry carried, because Clear removes entries by this field.
	pEntry->m_usCode = usCode;
	if (!m_Splats.Insert(usCode, pEntry)) {
		delete pEntry;
		return false;
	}
	return true;
}

const SSplatEntry* CGameSplatManager::FindSplat(UI16 usCode) const { return m_Splats.Find(usCode, nullptr); }

} // namespace vorn
