// The event record: its keys, the link to its definition, its location and
// the read-only answers the screens take from it.
#include "game/sim/worldmap/SimEvent.h"

#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "engine/world/World.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"

namespace vorn {

// Registers the record under "sim_EventRef", the type name that the unlock code passes to
// CreateChild before it checks for this class. An event holds little itself: the URL of its
// definition, a location, a seed and a few prepared texts. Title, images and the like are read
// through Data(), so ResolveData has to run before the getters give real answers.
VORN_DEFINE_SIMNODE(CSimEvent, CDBNode, "sEVT", "sim_EventRef");

namespace {

// An event with this reason may stay without a definition: Data and ResolveDataFromUrl then report
// no error.
const char kDebugReason[] = "Debug";

// The answer when no simulation can give its empty record: the defaults of
// an event definition.
const CSimEventData& BlankEventData() {
	// Built on first use and never deleted, so references that getters hand out from it stay valid
	// until the program ends.
	static const CSimEventData* s_pBlank = new CSimEventData();
	return *s_pBlank;
}

} // namespace

// Binds the keys to the members, so setting a key also changes its member; ResolveData relies on
// this. The link to the definition has no key of its own and must be found again from
// "event_data".
CSimEvent::CSimEvent() : m_iRoundDuration(0), m_uiRandSeed(0) {
	SimBindKey(*this, "reason", "event_random_encounter", &m_strReason);
	SimBindKey(*this, "event_data", "", &m_strEventData);
	SimBindKey(*this, "location_string", "", &m_strLocationString);
	SimBindKey(*this, "location", Vec2f(0.0f, 0.0f), &m_vLocation);
	SimBindKey(*this, "round_duration", I32(0), &m_iRoundDuration);
	SimBindKey(*this, "prepared_engage_effect", "", &m_strPreparedEngageEffect);
	SimBindKey(*this, "prepared_avoid_effect", "", &m_strPreparedAvoidEffect);
	SimBindKey(*this, "generated_mission", "", &m_strGeneratedMission);
	SimBindKey(*this, "m_uiRandSeed", UI32(0), &m_uiRandSeed);
}

CSimEvent::~CSimEvent() {
	// A marker left on the map would keep showing an event that is gone.
	CWorldObject* pMarker = m_MapMarker.Get();
	// The simulation is asked for only when there is a marker, and the map only while a campaign
	// is held. An event without a marker is destroyed without touching either.
	CSimulation* pSim = pMarker ? Simulation() : nullptr;
	CGameWorldMap* pMap = pSim && pSim->HasCampaign() ? pSim->GetWorldMap() : nullptr;
	if (pMap)
		pMap->RemoveObjectById(pMarker->GetId());
}

CSimulation* CSimEvent::Simulation() const { return GetOperativeSimulation(); }

// Gives null both when the node is gone and when it is some other kind of node.
CSimEvent* CSimEvent::FromWeakRef(const TWeakRef<CDBNode>& ref) {
	CDBNode* pNode = ref.Get();
	return IsKindOf(pNode, &CSimEvent::s_ClassDesc) ? static_cast<CSimEvent*>(pNode) : nullptr;
}

TWeakRef<CDBNode> CSimEvent::MakeWeakRef(const CSimEvent* pEvent) {
	return TWeakRef<CDBNode>(const_cast<CSimEvent*>(pEvent));
}

// ---- data ---------------------------------------------------------------------------

const CSimEventData* CSimEvent::Data() const {
	// The result is never null, which the getters below count on: they use it unchecked. It is the
	// linked definition, else the simulation's empty record, else the blank one.
	CDBNode* pNode = m_Data.Get();
	if (IsKindOf(pNode, &CSimEventData::s_ClassDesc))
		return static_cast<const CSimEventData*>(pNode);
	// No attempt is made to resolve the link here. Until it is set, each getter call that comes
	// this way reports the error again, and the answers are those of an empty record.
	CSimulation* pSim = Simulation();
	if (pSim && !(m_strReason == String(kDebugReason)))
		pSim->ReportError("%s", "CSimEvent::Data: data not resolved!");
	const CSimEventData* pEmpty = pSim && pSim->HasCampaign() ? pSim->EmptyEventData() : nullptr;
	return pEmpty ? pEmpty : &BlankEventData();
}

void CSimEvent::ResolveData(const DBConstRef& data) {
	DBUrl url;
	// Leaves before anything is changed, so invalid data keeps the earlier URL and link.
	if (!data.IsValid() || !data.GetUrl(url)) {
		if (CSimulation* pSim = Simulation())
			pSim->ReportError("%s", "CSimEvent::ResolveData: url not resolved!");
		return;
	}
	// The URL must be stored first, because ResolveDataFromUrl reads it back from the bound
	// member. Linking through the URL instead of the node at hand also shows at once whether the
	// stored text leads back to a definition.
	SetString("event_data", url.ToString().GetText());
	m_Data.Reset();
	ResolveDataFromUrl();
}

void CSimEvent::ResolveData(const CDBNode* pData) { ResolveData(DBConstRef(pData)); }

void CSimEvent::ResolveData(const CSimEvent* pOther) {
	// A null event takes the invalid-data path: an error is reported and the current definition
	// stays.
	if (!pOther) {
		ResolveData(DBConstRef());
		return;
	}
	ResolveData(DBConstRef(pOther->Data()));
}

void CSimEvent::ResolveDataFromUrl() {
	// Cleared first, so a failed lookup leaves no link to the previous definition. An empty URL
	// skips the lookup but is reported like a failed one.
	m_Data.Reset();
	CDatabase* pDb = GetDatabase();
	if (pDb && !m_strEventData.IsEmpty()) {
		const DBRef node = pDb->GetRoot().ResolvePath(m_strEventData);
		if (IsKindOf(node.GetNode(), &CSimEventData::s_ClassDesc))
			m_Data = node.GetNode();
	}
	if (!m_Data.Get() && !(m_strReason == String(kDebugReason)))
		if (CSimulation* pSim = Simulation())
			pSim->ReportError("%s", "CSimEvent::ResolveData: Failed to resolve data!");
}

String CSimEvent::GetEventTags() const { return Data()->GetEventTags(); }

// ---- answers taken from the data ---------------------------------------------------------

const String& CSimEvent::GetDataId() const { return Data()->GetId(); }
const String& CSimEvent::GetTitle() const { return Data()->GetTitle(); }
const String& CSimEvent::GetDescription() const { return Data()->GetDescription(); }
const String& CSimEvent::GetMarker() const { return Data()->GetMarker(); }
String CSimEvent::GetBackground() const { return Data()->GetBackground(); }
String CSimEvent::GetIcon() const { return Data()->GetIcon(); }
const String& CSimEvent::GetEngageSupply() const { return Data()->GetEngageConsumeSupply(); }
const String& CSimEvent::GetCategory() const { return Data()->GetCategory(); }
UI32 CSimEvent::GetSeverity() const { return Data()->GetSeverity(); }

String CSimEvent::GetImage() const {
	const String& image = Data()->GetImage();
	if (!image.Equals(String("parent"), true))
		return image;
	CSimulation* pSim = Simulation();
	const CSimEvent* pRoot = pSim ? pSim->GetRootEvent() : nullptr;
	// The root must not ask itself, or the call would recurse without end. A root whose own image
	// is "parent" returns that word unchanged.
	if (pRoot && pRoot != this)
		return pRoot->GetImage();
	return image;
}

// The definition's mission wins; the generated one counts only when the definition names none.
const String& CSimEvent::GetMission() const {
	const String& mission = Data()->GetMission();
	return mission.IsEmpty() ? m_strGeneratedMission : mission;
}

UI32 CSimEvent::GetOptionCount() const { return UI32(GetOptionsNode().GetChildCount()); }

ISimEventOption* CSimEvent::GetOption(UI32 index) const {
	// Larger values would turn negative in the cast to I32: 0x80000000 would become -2147483648.
	if (index > 0x7FFFFFFFu)
		return nullptr;
	return static_cast<CSimEventOption*>(
		GetSimChildAt(GetOptionsNode().Get(), I32(index), &CSimEventOption::s_ClassDesc));
}

CSimEventOption* CSimEvent::ModOption(UI32 index) { return CSimEventOption::FromOption(GetOption(index)); }

// Only looks the node up, so counting or reading options does not add an empty "options" node to
// the record.
DBRef CSimEvent::GetOptionsNode() const { return DBRef(const_cast<CSimEvent*>(this)).FindChild("options"); }

DBRef CSimEvent::GetOrCreateOptionsNode() { return DBRef(this).GetOrCreateChild("options"); }

// ---- location ------------------------------------------------------------------------------

const String& CSimEvent::GetLocationName() const {
	// The event's own location name overrides the definition's.
	return m_strLocationString.IsEmpty() ? Data()->GetLocationString() : m_strLocationString;
}

// With a location name the stored vector is an offset from that locator: a locator at (100, 50)
// and an offset of (3, -2) give (103, 48). Without a name the vector is the position itself.
Vec2f CSimEvent::GetLocation() const {
	const String& name = GetLocationName();
	if (name.IsEmpty())
		return m_vLocation;
	CSimulation* pSim = Simulation();
	CGameWorldMap* pMap = pSim ? pSim->GetWorldMap() : nullptr;
	if (!pMap) {
		if (pSim)
			pSim->ReportError("%s", "CSimEvent::Location: WorldMap not available");
		// The offset alone would be a wrong position, so the origin is returned instead.
		return Vec2f(0.0f, 0.0f);
	}
	const Vec2f anchor = pMap->GetLocatorMapPosition(name.GetText());
	return Vec2f(m_vLocation.x + anchor.x, m_vLocation.y + anchor.y);
}

} // namespace vorn
