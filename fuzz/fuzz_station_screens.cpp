// The recruitment, barracks, deployment, hospital, treatment, armory and
// command center screens
// over a campaign made from untrusted bytes, on the interface test rig
// (quads on a recording device): the stations at any capacity level, above
// their highest or negative, the slot stations with any slot commands and
// arguments, operatives with any ids (quotes, ";", blanks and bytes that
// are no UTF-8 among them), any status, trauma, station and recruit round,
// in the barracks and in the slots, and "ui" keys of any type. Each screen
// is opened and run while drags drop cards on the lists, the trash can and
// every slot, and every slot is tapped; cards are dropped in the armory's
// box, its box and buttons are tapped with the armory at any level, and the
// command center opens with the factions removed or kept and in or out of
// explore mode. Must hold: no crash or sanitizer report, every
// line the screens run reaches its command with the token count it was
// built with (an id never splits a line), and every vertex drawn is finite.
// One rig serves every input.
// The factory's cards and world-map cards (with any previewed change, some
// lost) of a few operatives are drawn, then drawn again once their
// operatives are gone.
#include "engine/db/Database.h"
#include "engine/db/console/CommandRegistry.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIArmory.h"
#include "game/ui/basecamp/UIBarracks.h"
#include "game/ui/basecamp/UICommandCenter.h"
#include "game/ui/basecamp/UIDeploymentStation.h"
#include "game/ui/basecamp/UIFieldHospital.h"
#include "game/ui/basecamp/UITreatmentCenter.h"
#include "game/ui/basecamp/UIRecruitmentCenter.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/operative/UIEquipmentCtrl.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/operative/UIMapOperative.h"
#include "game/ui/operative/UIQuantityCtrl.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"
#include "fuzz/FuzzHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

void Check(bool ok, const char* what) {
	if (!ok) {
		std::fprintf(stderr, "fuzz_station_screens: %s\n", what);
		std::abort();
	}
}

const char* const kIdParts[] = {"op", "\"", ";", " ", "\\", "ui_refresh_station", "\xff", "\xc3\xa9", "<op>", "%s", "a"};
const char* const kStations[] = {"barracks", "recruitment", "hospital", "deployment", "treatment", "Barracks", "nosuch", ""};
const char* const kSlotCommands[] = {"heal", "Heal", "evolve", "cleanse", "", "\"x;y", "exposure"};

// Hears the lines the screens build and checks their token counts.
class CLineSpy {
public:
	explicit CLineSpy(CDatabase* pDb) : m_pDb(pDb) {
		m_pDb->RegisterCommand(UI_CMD_POPUP_YES_NO, "popup_yes_no", "", m_Listener, this, &CLineSpy::OnCommand);
		m_pDb->RegisterCommand(UI_CMD_SHOW_OP_SHEET, "ui_show_op_sheet", "", m_Listener, this, &CLineSpy::OnCommand);
		m_pDb->RegisterCommand(UI_CMD_POPUP_UPGRADE_SLOT, "popup_upgrade_slot", "", m_Listener, this, &CLineSpy::OnCommand);
		m_pDb->RegisterCommand(UI_CMD_SET_STATION_HINT, "set_station_hint", "", m_Listener, this, &CLineSpy::OnCommand);
	}
	~CLineSpy() { m_pDb->RemoveCommandListener(m_Listener); }
	void OnCommand(Event_UserCommand& e) {
		const UI32 count = e.args ? e.args->GetCount() : 0;
		if (e.id == UI_CMD_POPUP_YES_NO)
			Check(count == 5, "a trash can's question split");
		else if (e.id == UI_CMD_POPUP_UPGRADE_SLOT)
			Check(count == 5, "a slot's offer split");
		else if (e.id == UI_CMD_SET_STATION_HINT)
			Check(count == 3, "a station hint split");
		else
			Check(count == 2, "an operative sheet's line split");
	}

private:
	CDatabase* m_pDb;
	TEventListener<Event_UserCommand> m_Listener;
};

struct SRigHolder {
	test::CUIRig rig;
	SRigHolder() {
		if (!rig.IsReady()) {
			std::fprintf(stderr, "fuzz_station_screens: the rig did not start: %s\n", rig.GetError().c_str());
			std::abort();
		}
	}
};

std::string Id(CSteer& steer) {
	std::string id;
	const int parts = 1 + steer.Next() % 4;
	for (int i = 0; i < parts; ++i)
		id += kIdParts[steer.Next() % (sizeof(kIdParts) / sizeof(kIdParts[0]))];
	id += std::to_string(steer.Next());
	return id;
}

void AddOperative(CSteer& steer, const DBRef& station) {
	const std::string id = Id(steer);
	if (station.FindChild(id.c_str()).IsValid())
		return;
	DBRef op = station.CreateChild("sim_Operative", id.c_str());
	if (!op.IsValid())
		return;
	static const char* const kRoles[] = {"marine", "marine", "marine", "tourist", "nobody"};
	op.SetString("role", kRoles[steer.Next() % 5]);
	op.SetString("station", kStations[steer.Next() % (sizeof(kStations) / sizeof(kStations[0]))]);
	// Levels -1 to 6.
	op.SetUI32("level", UI32(I32(steer.Next() % 8) - 1));
	op.SetUI32("exposure", steer.Next());
	op.SetUI32("weapon_level", steer.Next() % 5);
	op.SetUI32("armor_level", steer.Next() % 5);
	op.SetUI32("health", steer.Next());
	op.SetUI32("morale", steer.Next());
	op.SetUI32("status", steer.Next() % 5);
	op.SetUI32("trauma", steer.Next() % 11);
	if (steer.Next() % 3 == 0)
		op.CreateChild("sim_OperativeAppearance", "appearance").SetString("appearanceId", steer.Next() % 2 ? "face_f1" : "nosuch");
	op.SetUI32("recruit_round", steer.Next() % 4);
	op.SetI32("recruit_funds", -I32(steer.Next()));
}

// A slot station at any capacity level, slot commands of any kind on the
// definition, and operatives assigned to some of its slots.
void FillSlotStation(CSteer& steer, CSimulation& sim, const DBRef& defs, const char* name, const DBRef& barracks) {
	const DBRef def = defs.FindChild(name);
	// Every key is written each time: the rig's database outlives the input.
	if (def.IsValid()) {
		for (int i = 0; i < 6; ++i) {
			char key[32];
			std::snprintf(key, sizeof(key), "round_command_slot%d", i);
			def.SetString(key, kSlotCommands[steer.Next() % (sizeof(kSlotCommands) / sizeof(kSlotCommands[0]))]);
		}
		def.SetI32("round_argument_slot", I32(steer.Next()) - 8);
	}
	CSimStation* pStation = sim.FindStation(name);
	if (!pStation)
		return;
	DBRef(pStation).SetUI32("capacity_level", steer.Next() % 8);
	for (I32 i = 0; i < barracks.GetChildCount() && i < 4; ++i)
		if (steer.Next() % 3 == 0 && IsKindOf(barracks.GetChild(i).Get(), &CSimOperative::s_ClassDesc))
			pStation->Assign(static_cast<CSimOperative*>(barracks.GetChild(i).Get()), steer.Next() % 6);
}

void AddUIKeys(CSteer& steer, const DBRef& ui) {
	const char* keys[] = {"seen_ops", "drag_tut_recruitment_completed", "active_station_view", "show_round_output"};
	for (int i = 0; i < 3; ++i) {
		const char* key = keys[steer.Next() % 4];
		switch (steer.Next() % 4) {
		case 0: ui.SetBool(key, steer.Next() & 1); break;
		case 1: ui.SetString(key, "\"x;y"); break;
		case 2: ui.SetUI32(key, steer.Next()); break;
		default: ui.GetOrCreateChild(key).SetBool("a", true); break;
		}
	}
}

// Drops a card of one list on a target by touches.
void DragTo(test::CUIRig& rig, IUIItem* pFrom, IUIItem* pTo) {
	if (!pFrom || !pTo)
		return;
	const Rect a = pFrom->LocalToScreen(pFrom->GetFrame(), false), b = pTo->LocalToScreen(pTo->GetFrame(), false);
	const float x0 = a.x + a.w / 2, y0 = a.y + a.h / 2, x1 = b.x + b.w / 2, y1 = b.y + b.h / 2;
	rig.TouchDown(x0, y0);
	rig.RunFrame();
	for (int i = 1; i <= 6; ++i) {
		rig.TouchMove(x0 + (x1 - x0) * float(i) / 6.0f, y0 + (y1 - y0) * float(i) / 6.0f);
		rig.RunFrame();
	}
	rig.TouchUp(x1, y1);
	rig.RunFrames(2);
}

IUIItem* AnyChild(CSteer& steer, IUIItem* pList) {
	if (!pList || pList->GetChildCount() == 0)
		return nullptr;
	return pList->GetChild(steer.Next() % pList->GetChildCount());
}

// Drops cards on every slot of the group and taps every slot.
void WorkSlots(CSteer& steer, test::CUIRig& rig, IUIItem* pList, UISlotGroup* pSlots) {
	if (!pSlots)
		return;
	for (UI32 i = 0; i < pSlots->GetChildCount(); ++i) {
		IUIItem* pSlot = pSlots->GetChild(i);
		DragTo(rig, AnyChild(steer, pList), pSlot);
		if (steer.Next() % 2)
			DragTo(rig, pSlot, pList);
		if (IUISlotCtrl* p = pSlots->GetSlot(i))
			p->OnActivate(0);
		rig.RunFrame();
	}
}

void CheckQuads(const test::CUIRig& rig) {
	for (const test::SRigQuad& q : rig.Quads())
		Check(std::isfinite(q.x0) && std::isfinite(q.y0) && std::isfinite(q.x1) && std::isfinite(q.y1),
			"a vertex is not finite");
}

// The gear-up page over item kinds of any price, weight, limit and count a
// purchase, with members whose carrying capacity runs from -1 to the top of
// the range: cards and their buttons are tapped and the page drawn.
void WorkEquipment(CSteer& steer, test::CUIRig& rig, CSimulation& sim, UIDeploymentStation* pDeploy) {
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	static const I32 kCapacities[] = {-1, 0, 1, 11, 14, 1000, 0x7fffffff};
	const DBRef classes = root.ResolvePath("/game.sim.operative.classes");
	for (I32 c = 0; c < classes.GetChildCount(); ++c) {
		const DBRef levels = classes.GetChild(c).FindChild("levels");
		for (I32 l = 0; l < levels.GetChildCount(); ++l)
			levels.GetChild(l).SetI32("weight_capacity", kCapacities[steer.Next() % 7]);
	}
	const DBRef items = root.ResolvePath("/game.sim.world_map.items");
	const int kinds = int(steer.Next() % 4);
	for (int i = 0; i < kinds && items.IsValid(); ++i) {
		std::string id = std::string(kIdParts[steer.Next() % (sizeof(kIdParts) / sizeof(kIdParts[0]))]) + std::to_string(i);
		DBRef item = items.CreateChild("sim_Item", id.c_str());
		item.SetUI32("cost1", steer.Next() % 3 ? steer.Next() % 200 : 0xffffffffu);
		item.SetUI32("weight", steer.Next() % 3 ? steer.Next() % 5 : 0xffffffffu);
		item.SetUI32("max_count", steer.Next() % 4);
		item.SetUI32("count", steer.Next() % 3 ? steer.Next() % 6 : 0x7fffffffu);
	}
	sim.GetCampaignNode().SetString("deploy_dp", steer.Next() % 4 ? "dp" : "");
	pDeploy->SetPage(1);
	rig.RunFrames(10);
	UIEquipmentCtrl* pList = pDeploy->GetEquipment();
	for (UI32 i = 0; pList && i < pList->GetChildCount(); ++i) {
		IUIItem* pChild = pList->GetChild(i);
		if (!pChild || !IsKindOf(pChild, &UIEquipmentItem::s_ClassDesc))
			continue;
		UIEquipmentItem* pItem = static_cast<UIEquipmentItem*>(pChild);
		for (int k = 0; k < 3; ++k) {
			if (steer.Next() % 2) {
				pItem->OnActivate(UI_ACTIVATED_BY_TAP);
			} else if (UIQuantityCtrl* pQ = pItem->GetQuantityCtrl()) {
				IUIItem* pButton = pQ->FindChild(String(steer.Next() % 2 ? "plus" : "minus"));
				if (pButton)
					pQ->OnCtrlEvent(static_cast<IUICtrl*>(pButton), 0);
			}
			rig.RunFrame();
		}
	}
	rig.RunFrames(2);
	CheckQuads(rig);
	pDeploy->OnBack();
	rig.RunFrames(10);
}

void CloseStation(test::CUIRig& rig) {
	for (int i = 0; i < 60 && rig.Gameplay().GetStationView(); ++i) {
		rig.Gameplay().GetStationView()->BeginClose(true);
		rig.RunFrame();
	}
	for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i)
		if (IsKindOf(rig.Root().GetChild(i), &IUIView::s_ClassDesc) && rig.Root().GetChild(i)->GetName() != String("top_bar"))
			static_cast<IUIView*>(rig.Root().GetChild(i))->BeginClose(true);
	rig.RunFrames(30);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static SRigHolder s_Holder;
	test::CUIRig& rig = s_Holder.rig;
	CSteer steer(data, size);
	CSimulation* pSim = rig.App().GetSimulation();
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	DBRef old = root.FindChild("fuzz_stations_campaign");
	if (old.IsValid())
		old.RemoveFromParent();
	const DBRef holder = root.GetOrCreateChild("fuzz_stations_campaign");
	if (!pSim || !pSim->Init(holder))
		return 0;
	CLineSpy spy(rig.App().GetDatabase());
	rig.Gameplay().ShowTopBar();
	const DBRef campaign = pSim->GetCampaignNode();
	campaign.SetI32("state", 1);
	campaign.SetUI32("round_progress", steer.Next() % 4);
	const DBRef stations = campaign.FindChild("stations");
	for (const char* name : {"recruitment", "barracks"}) {
		const DBRef station = stations.FindChild(name);
		station.RemoveChildren(nullptr);
		station.SetUI32("capacity_level", steer.Next() % 6);
		const int count = steer.Next() % 8;
		for (int i = 0; i < count; ++i)
			AddOperative(steer, station);
	}
	AddUIKeys(steer, pSim->GetUINode());
	const DBRef defs = root.ResolvePath("/game.sim.basecamp.stations");
	for (const char* name : {"deployment", "hospital", "treatment"})
		FillSlotStation(steer, *pSim, defs, name, stations.FindChild("barracks"));

	// Cards of every style and flag the factory gives, drawn, then drawn
	// again once their operatives are gone.
	{
		const DBRef barracks = stations.FindChild("barracks");
		std::vector<TSmartPtr<UIOperative>> cards;
		for (I32 i = 0; i < barracks.GetChildCount() && i < 3; ++i) {
			CDBNode* pNode = barracks.GetChild(i).GetNode();
			if (!pNode || !IsKindOf(pNode, &CSimOperative::s_ClassDesc))
				continue;
			TSmartPtr<UIOperative> card = CreateOperativeCard(static_cast<CSimOperative*>(pNode), steer.Next(), String("hospital"));
			card->SetPrice(I32(steer.Next()));
			card->SetAnimState(I32(steer.Next() % 6));
			rig.Root().AddChild(card, String("fuzz_card"), Rect(float(i) * 210.0f, 40, 200, float(steer.Next() % 300)));
			cards.push_back(card);
			TSmartPtr<UIMapOperative> map = new UIMapOperative(static_cast<CSimOperative*>(pNode),
				GetUIStyle("cardview_operative_hlist").FindChild("operative"), steer.Next());
			STraumaChange change;
			change.SetActive(steer.Next() & 1);
			change.SetIncapacitated(steer.Next() & 1);
			change.m_iHealth = I32(steer.Next()) - 128;
			change.m_iMorale = I32(steer.Next() % 5) - 2;
			change.m_iExposure = I32(steer.Next());
			change.SetDelta(I32(steer.Next() % 11) - 5);
			map->SetChange(change);
			if (steer.Next() % 2)
				map->MarkLost();
			rig.Root().AddChild(map, String("fuzz_map_card"), Rect(float(i) * 170.0f, 400, 160, float(steer.Next() % 320)));
			cards.push_back(TSmartPtr<UIOperative>(map.Get()));
		}
		rig.RunFrames(2);
		CheckQuads(rig);
		barracks.RemoveChildren(nullptr);
		rig.RunFrames(2);
		CheckQuads(rig);
		for (TSmartPtr<UIOperative>& card : cards)
			card->RemoveFromParent();
		const int count = steer.Next() % 8;
		for (int i = 0; i < count; ++i)
			AddOperative(steer, barracks);
	}
	stations.FindChild("armory").SetUI32("efficiency_level", steer.Next() % 5);
	if (steer.Next() % 2)
		campaign.FindChild("factions").RemoveChildren(nullptr);
	const DBRef phase = root.ResolvePath("/game.sim.progress.act1");
	const bool bExplore = phase.IsValid() && steer.Next() % 2;
	if (bExplore)
		phase.SetBool("is_explore", true);

	for (const char* line : {"ui_show_station recruitment", "ui_show_station barracks", "ui_show_station deployment \"d;p\"",
			 "ui_show_station hospital", "ui_show_station treatment", "ui_show_station armory",
			 "ui_show_station headquarter"}) {
		rig.Console(line);
		rig.RunFrames(10);
		IUIStationView* pView = rig.Gameplay().GetStationView();
		if (pView && IsKindOf(pView, &UIRecruitmentCenter::s_ClassDesc)) {
			UIRecruitmentCenter* pRecruit = static_cast<UIRecruitmentCenter*>(pView);
			for (int i = 0; i < 2; ++i) {
				DragTo(rig, AnyChild(steer, pRecruit->GetCandidates()), pRecruit->GetBarracksList());
				DragTo(rig, AnyChild(steer, pRecruit->GetBarracksList()), pRecruit->GetCandidates());
			}
		} else if (pView && IsKindOf(pView, &UIBarracks::s_ClassDesc)) {
			UIBarracks* pBarracks = static_cast<UIBarracks*>(pView);
			DragTo(rig, AnyChild(steer, pBarracks->GetOperativeList()), pBarracks->GetTrashCan());
			DragTo(rig, AnyChild(steer, pBarracks->GetOperativeList()), pBarracks->GetOperativeList());
		} else if (pView && IsKindOf(pView, &UIDeploymentStation::s_ClassDesc)) {
			UIDeploymentStation* pDeploy = static_cast<UIDeploymentStation*>(pView);
			WorkSlots(steer, rig, pDeploy->GetOperativeList(), pDeploy->GetSlots());
			WorkEquipment(steer, rig, *pSim, pDeploy);
		} else if (pView && IsKindOf(pView, &UIFieldHospital::s_ClassDesc)) {
			UIFieldHospital* pHospital = static_cast<UIFieldHospital*>(pView);
			WorkSlots(steer, rig, pHospital->GetOperativeList(), pHospital->GetSlots());
		} else if (pView && IsKindOf(pView, &UITreatmentCenter::s_ClassDesc)) {
			UITreatmentCenter* pTreatment = static_cast<UITreatmentCenter*>(pView);
			WorkSlots(steer, rig, pTreatment->GetOperativeList(), pTreatment->GetEvolveSlots());
			WorkSlots(steer, rig, pTreatment->GetOperativeList(), pTreatment->GetCleanseSlots());
		} else if (pView && IsKindOf(pView, &UIArmory::s_ClassDesc)) {
			UIArmory* pArmory = static_cast<UIArmory*>(pView);
			UIArmoryCtrl* pBox = pArmory->GetArmoryCtrl();
			for (int i = 0; i < 2; ++i) {
				DragTo(rig, AnyChild(steer, pArmory->GetOperativeList()), pBox);
				rig.RunFrames(2);
				if (pBox)
					pBox->OnActivate(0);
				if (pBox && pBox->GetWeaponUpgrade())
					pArmory->OnCtrlEvent(steer.Next() % 2 ? pBox->GetWeaponUpgrade() : pBox->GetArmorUpgrade(), 0);
				rig.RunFrames(2);
			}
		} else if (pView && IsKindOf(pView, &UICommandCenter::s_ClassDesc)) {
			UICommandCenter* pCommand = static_cast<UICommandCenter*>(pView);
			rig.Console("ui_refresh_mail");
			rig.RunFrames(2);
			pCommand->OnBack();
		}
		rig.RunFrames(2);
		CheckQuads(rig);
		CloseStation(rig);
	}
	if (bExplore)
		phase.SetBool("is_explore", false);
	return 0;
}
