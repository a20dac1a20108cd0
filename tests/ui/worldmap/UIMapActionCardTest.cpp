// The action card of an event option over the fixture campaign with a
// squad of three on the map: what each kind of option shows (caption, icon,
// portraits, uses, previews), that a second Setup gives the same, a gone
// option keeping its content, and the card's own updates: the speech line
// once each time the card becomes current, and the three-blink consume.
// Frames are 1/60 s.
#include "engine/draw/DrawBase.h"
#include "engine/render/TextureManager.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/worldmap/UIMapActionCard.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// Lets the test put the card in front of the stack without a stack.
class CActionCardProbe : public UIMapActionCard {
public:
	using UIMapActionCard::UIMapActionCard;
	void SetWeight(float weight) { m_fCurrentWeight = weight; }
	void ShowUses(I32 uses) {
		m_bShowUses = true;
		m_nUses = uses;
	}
	DBRef StyleNode() const { return GetStyleNode(); }
	// The full card's face with its threat row.
	void ShowFullCard(CTexture* pTexture, I32 severity) {
		m_spFullCardTexture = pTexture;
		m_bShowThreat = true;
		m_nSeverity = severity;
	}
};

// A texture of a full card's size that holds no picture.
class CFullCardStandIn : public CTexture {
public:
	CFullCardStandIn() {
		m_Size.iWidth = 280;
		m_Size.iHeight = 400;
	}
};

std::string ActionCardStr(const String& s) { return s.GetText() ? s.GetText() : ""; }

struct ActionCard : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
		CSimStation* pBarracks = pSim->GetBarracksStation();
		CSimOperative* pFirst = pBarracks->FindOperative("op_0");
		ASSERT_NE(pFirst, nullptr);
		const DBRef barracks(pBarracks);
		for (const char* id : {"op_1", "op_2"}) {
			const DBRef copy = barracks.CreateChild("sim_Operative", id);
			copy.GetNode()->CopyFrom(pFirst);
			copy.GetNode()->SetName(id);
		}
		CSimStation* pDeployment = pSim->FindStation("deployment");
		ASSERT_NE(pDeployment, nullptr);
		for (UI32 i = 0; i < pDeployment->GetSlotCount(); ++i)
			pDeployment->Recall(i, false);
		UI32 slot = 0;
		for (const char* id : {"op_0", "op_1", "op_2"})
			DBRef(pBarracks->FindOperative(id)).SetUI32("status", OPSTATUS_ACTIVE);
		for (const char* id : {"op_0", "op_1", "op_2"})
			ASSERT_TRUE(pDeployment->Assign(pBarracks->FindOperative(id), slot++)) << id;
		rig.Console("sim deploy dp_1");
		ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP);
		ASSERT_GE(pSim->GetSquad()->GetSlotCount(), 3u);
		// Fit for duty, so that only the cases make anyone incapacitated.
		for (const char* id : {"op_0", "op_1", "op_2"}) {
			DBRef(Member(id)).SetUI32("health", 50);
			DBRef(Member(id)).SetUI32("morale", 50);
			DBRef(Member(id)).SetUI32("status", OPSTATUS_ACTIVE);
		}
		pEvent = pSim->FindPointOfInterest("mission_a");
		ASSERT_NE(pEvent, nullptr);
		// Effects of the cases beside the content's own.
		const DBRef effects = CEngineGameApp::GetDBRef("/game.sim.world_map.event_effects");
		effects.GetOrCreateChild("ui_loot_upper").SetString("category", "Loot");
		effects.GetOrCreateChild("ui_supplied").SetString("supply", "rations");
		effects.GetOrCreateChild("ui_hurt").SetI32("health", 2);
		effects.FindChild("ui_hurt").SetI32("morale", -3);
		test::LoadSamples(rig, "ACTION_");
	}
	void TearDown() override {
		rig.Root().RemoveAllChildren();
		spMap = nullptr;
	}
	CSimEventOption* Option(const char* category, const char* operative, const char* effect,
		const char* consumable = "", bool bDisabled = false, const char* speech = "") {
		return pEvent->AddOption(String(category), String(operative), String("opt_title"), String("opt_desc"),
			String(consumable), bDisabled, String(), String(effect), String(speech));
	}
	TSmartPtr<CActionCardProbe> Make(ISimEventOption* pOption) {
		const DBRef style = GetUIStyle("action_card");
		TSmartPtr<CActionCardProbe> spCard =
			MakeRef<CActionCardProbe>(style, pEvent, pOption, pEvent->GetLocation());
		spCard->ApplyStyle(spCard->StyleNode());
		return spCard;
	}
	static void Frames(UIMapActionCard& card, int count, float dt = 1.0f / 60.0f) {
		SUIUpdateContext ctx;
		ctx.m_fDt = dt;
		for (int i = 0; i < count; ++i)
			card.OnUpdate(ctx);
	}
	CSimOperative* Member(const char* id) { return pSim->GetSquad()->FindOrgOperative(String(id)); }

	bool Playing(const char* part) const {
		for (const std::string& name : rig.PlayingSounds())
			if (name.find(part) != std::string::npos)
				return true;
		return false;
	}

	CUIRig rig {test::MixerRigOptions()};
	CSimulation* pSim = nullptr;
	CSimEvent* pEvent = nullptr;
	TSmartPtr<CGameWorldMap> spMap;
};

struct SActionCardLook {
	std::string caption;
	bool bIcon;
	UI32 portraits;
	UI32 previews;
	bool bUses;
};

SActionCardLook ActionCardLook(const UIMapActionCard& card) {
	return {ActionCardStr(card.GetCaption()), card.GetCategoryIcon().IsValid(), card.GetPortraits().GetCount(),
		card.m_arrOperativePreviews.GetCount(), card.ShowsUses()};
}

// One row per kind of option; every card gives the same content when set
// up a second time.
TEST_F(ActionCard, EachKindOfOptionShowsItsCaptionPortraitsAndPreviews) {
	DBRef(Member("op_2")).SetUI32("status", OPSTATUS_INCAPACITATED);
	DBRef(Member("op_0")).SetUI32("status", OPSTATUS_INCAPACITATED);
	const CSimOperative* pOne = Member("op_1");
	ASSERT_NE(pOne, nullptr);
	const std::string nameKey = ActionCardStr(pOne->GetAppearance()->GetNameKey());
	// An option's name is made of its category, operative and consumable:
	// every row's differs.
	const struct {
		const char* label;
		CSimEventOption* pOption;
		SActionCardLook look;
	} rows[] = {
		{"whole squad", Option("talk", "squad", "ui_hurt"), {"card_cat_squad", true, 3, 3, false}},
		{"one operative", Option("talk", "op_1", "ui_hurt"), {nameKey, true, 1, 1, false}},
		{"squad without effect", Option("chat", "squad", ""), {"chat", false, 0, 0, false}},
		{"leave behind", Option("leave", "", "leave_behind"), {"card_cat_mia", true, 2, 2, false}},
		{"loot", Option("look", "", "investigate"), {"card_cat_random", true, 0, 0, false}},
		{"Loot is no loot", Option("peek", "", "ui_loot_upper"), {"peek", false, 0, 0, false}},
		{"rescue", Option("search", "", "mia_found"), {"card_cat_rescue", true, 0, 0, false}},
		{"trait", Option("trait", "op_1", "ui_hurt", "fx_fortify"), {nameKey, true, 0, 3, true}},
		{"item with supply", Option("use", "", "ui_supplied", "medkit"), {"item_medkit", true, 1, 0, true}},
		{"unknown item", Option("use", "", "", "no_such_item"), {"use", false, 0, 0, false}},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.label);
		ASSERT_NE(row.pOption, nullptr);
		TSmartPtr<CActionCardProbe> spCard = Make(row.pOption);
		for (int pass = 0; pass < 2; ++pass) {
			const SActionCardLook got = ActionCardLook(*spCard);
			EXPECT_EQ(got.caption, row.look.caption);
			EXPECT_EQ(got.bIcon, row.look.bIcon);
			EXPECT_EQ(got.portraits, row.look.portraits);
			EXPECT_EQ(got.previews, row.look.previews);
			EXPECT_EQ(got.bUses, row.look.bUses);
			EXPECT_TRUE(spCard->IsEnabled());
			spCard->Setup();
		}
	}
}

// The fixture's travel events, started as the campaign starts them: the
// engage option of each is one kind of card.
TEST_F(ActionCard, EachFixtureEventsEngageOptionIsItsKindOfCard) {
	ASSERT_TRUE(test::LoadEventCases(rig));
	rig.Console("sim squad_add_item medkit 2");
	rig.Console("sim squad_add_item rations 3");
	const I32 medkits = I32(pSim->GetSquad()->GetItemCount("medkit", false));
	const I32 rations = I32(pSim->GetSquad()->GetItemCount("rations", false));
	ASSERT_GE(medkits, 2);
	const struct {
		const char* event;
		SActionCardLook look;
		I32 uses;
		bool bEnabled;
		const char* style; // the style node the card reads its look from
	} rows[] = {
		{"ui_ev_item", {"item_medkit", true, 1, 3, true}, medkits, true, "equipment"},
		{"ui_ev_loot", {"card_cat_random", true, 0, 0, false}, 0, true, "fx_loot"},
		// "Loot" is no loot to the content, but style children are found by
		// name without regard to case: it takes the loot look.
		{"ui_ev_loot_upper", {"engage", false, 0, 0, false}, 0, true, "fx_loot"},
		{"ui_ev_rescue", {"card_cat_rescue", true, 0, 0, false}, 0, true, "action_card"},
		{"ui_ev_scenario", {"item_rations", true, 1, 0, true}, rations, true, "scenario_equipment"},
		{"ui_ev_funds", {"card_cat_resources", true, 0, 0, false}, 0, true, "action_card"},
		{"ui_ev_funds_item", {"card_cat_resources", true, 1, 0, true}, rations, true, "equipment"},
		{"ui_ev_supplied", {"item_medkit", true, 1, 0, true}, medkits, true, "equipment"},
		{"ui_ev_disabled", {"item_flare", true, 1, 1, true}, 0, false, "equipment"},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.event);
		ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP);
		rig.Console((std::string("sim event ") + row.event).c_str());
		ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP_EVENT);
		CSimEvent* pCurrent = pSim->GetCurrentEvent();
		ASSERT_NE(pCurrent, nullptr);
		ISimEventOption* pEngage = pCurrent->GetOption(0);
		ASSERT_NE(pEngage, nullptr);
		const DBRef style = GetUIStyle("action_card");
		TSmartPtr<CActionCardProbe> spCard = MakeRef<CActionCardProbe>(style, pCurrent, pEngage, pCurrent->GetLocation());
		spCard->ApplyStyle(spCard->StyleNode());
		for (int pass = 0; pass < 2; ++pass) {
			const SActionCardLook got = ActionCardLook(*spCard);
			if (!row.look.caption.empty()) {
				EXPECT_EQ(got.caption, row.look.caption);
			}
			EXPECT_EQ(got.bIcon, row.look.bIcon);
			EXPECT_EQ(got.portraits, row.look.portraits);
			EXPECT_EQ(got.previews, row.look.previews);
			EXPECT_EQ(got.bUses, row.look.bUses);
			if (row.look.bUses) {
				EXPECT_EQ(spCard->m_nUses, row.uses);
			}
			EXPECT_EQ(spCard->IsEnabled(), row.bEnabled);
			EXPECT_STREQ(spCard->StyleNode().GetName().GetText(), row.style);
			spCard->Setup();
		}
		// Away again by the event's own way out.
		I32 avoid = -1;
		for (UI32 i = 0; i < pCurrent->GetOptionCount(); ++i)
			if (pCurrent->GetOption(i) && pCurrent->GetOption(i)->GetCategory() == String("avoid"))
				avoid = I32(i);
		ASSERT_GE(avoid, 0);
		rig.Console((std::string("sim event_option ") + std::to_string(avoid)).c_str());
	}
}

// The values behind the portraits and previews of the richer kinds.
TEST_F(ActionCard, PreviewsScalesAndUsesFollowTheOption) {
	TSmartPtr<CActionCardProbe> spSquad = Make(Option("talk", "squad", "ui_hurt"));
	EXPECT_EQ(spSquad->GetHealth(), 2);
	EXPECT_EQ(spSquad->GetMorale(), -3);
	ASSERT_EQ(spSquad->m_arrOperativePreviews.GetCount(), 3u);
	for (UI32 i = 0; i < 3; ++i) {
		const SOperativePreview& preview = spSquad->m_arrOperativePreviews[i];
		EXPECT_EQ(preview.m_Change.m_bActive, 1);
		EXPECT_EQ(preview.m_Change.m_bIncapacitated, 0);
		EXPECT_EQ(ActionCardStr(preview.m_sOperative), "op_" + std::to_string(i));
	}
	EXPECT_FALSE(spSquad->HasPulsingTint());

	DBRef(Member("op_1")).SetUI32("status", OPSTATUS_INCAPACITATED);
	TSmartPtr<CActionCardProbe> spLeave = Make(Option("leave", "", "leave_behind"));
	ASSERT_EQ(spLeave->m_arrOperativePreviews.GetCount(), 1u);
	EXPECT_EQ(ActionCardStr(spLeave->m_arrOperativePreviews[0].m_sOperative), "op_1");
	EXPECT_EQ(spLeave->m_arrOperativePreviews[0].m_Change.m_bIncapacitated, 1);
	EXPECT_EQ(spLeave->m_arrOperativePreviews[0].m_Change.m_iHealth, 0);
	EXPECT_TRUE(spLeave->HasPulsingTint());
	EXPECT_EQ(spLeave->GetPortraits()[0].m_fScale, 1.0f);

	TSmartPtr<CActionCardProbe> spTrait = Make(Option("trait", "op_1", "ui_hurt", "fx_fortify"));
	EXPECT_EQ(spTrait->m_nUses, 3);
	for (UI32 i = 0; i < spTrait->GetPortraits().GetCount(); ++i)
		EXPECT_EQ(spTrait->GetPortraits()[i].m_fScale, 1.25f);

	TSmartPtr<CActionCardProbe> spItem = Make(Option("use", "", "ui_supplied", "medkit"));
	EXPECT_EQ(spItem->m_nUses, I32(pSim->GetSquad()->GetItemCount("medkit", false)));
	ASSERT_EQ(spItem->GetPortraits().GetCount(), 1u);
	EXPECT_EQ(spItem->GetPortraits()[0].m_fScale, 0.8f);

	TSmartPtr<CActionCardProbe> spOff = Make(Option("talk", "op_1", "", "", true));
	EXPECT_FALSE(spOff->IsEnabled());
	EXPECT_EQ(spOff->GetCardSize(), Vec2f(280.0f, 400.0f));
}

// An option is named by its category, operative and consumable: a second
// one of that name rewrites the first, and the first's card set up again
// is the card the rewritten option makes, its look too (a random outcome
// becomes the medkit with its count).
TEST_F(ActionCard, ASetupAfterTheOptionWasRewrittenShowsTheCardItMakesNow) {
	CSimEventOption* pOption = Option("use", "", "investigate", "medkit");
	TSmartPtr<CActionCardProbe> spCard = Make(pOption);
	EXPECT_EQ(ActionCardStr(spCard->GetCaption()), "card_cat_random");
	EXPECT_FALSE(spCard->ShowsUses());
	ASSERT_EQ(Option("use", "", "", "medkit"), pOption);
	spCard->Setup();
	TSmartPtr<CActionCardProbe> spFresh = Make(pOption);
	const SActionCardLook got = ActionCardLook(*spCard), want = ActionCardLook(*spFresh);
	EXPECT_EQ(got.caption, "item_medkit");
	EXPECT_EQ(got.caption, want.caption);
	EXPECT_EQ(got.bIcon, want.bIcon);
	EXPECT_EQ(got.portraits, want.portraits);
	EXPECT_TRUE(got.bUses);
	EXPECT_EQ(spCard->m_nUses, spFresh->m_nUses);
	EXPECT_EQ(ActionCardStr(spCard->StyleNode().GetName()), ActionCardStr(spFresh->StyleNode().GetName()));
	EXPECT_EQ(spCard->StyleNode(), spFresh->StyleNode());
}

// A gone option leaves the card as it was, past the reset.
TEST_F(ActionCard, AGoneOptionKeepsTheTextsAndEnabledState) {
	CSimEventOption* pOption = Option("talk", "op_1", "", "", true);
	TSmartPtr<CActionCardProbe> spCard = Make(pOption);
	const std::string caption = ActionCardStr(spCard->GetCaption());
	ASSERT_EQ(spCard->GetPortraits().GetCount(), 1u);
	(void)DBRef(pOption).RemoveFromParent();
	spCard->Setup();
	EXPECT_EQ(ActionCardStr(spCard->GetCaption()), caption);
	EXPECT_FALSE(spCard->IsEnabled());
	EXPECT_EQ(spCard->GetPortraits().GetCount(), 0u);
}

// The speech line runs once per time the card becomes current, enabled or
// not.
TEST_F(ActionCard, TheSpeechLineRunsEachTimeTheCardBecomesCurrent) {
	TSmartPtr<CActionCardProbe> spCard = Make(Option("talk", "op_1", "", "", true, "greet"));
	const std::string line = ActionCardStr(spCard->GetSpeechCommand());
	ASSERT_FALSE(line.empty());
	rig.CommandsRun().clear();
	spCard->SetWeight(1.0f);
	Frames(*spCard, 10);
	EXPECT_EQ(rig.CommandsRun().size(), 1u);
	spCard->SetWeight(0.5f);
	Frames(*spCard, 1);
	spCard->SetWeight(0.95f);
	Frames(*spCard, 3);
	ASSERT_EQ(rig.CommandsRun().size(), 2u);
	EXPECT_EQ(rig.CommandsRun()[1], line);
}

// Three blinks of 0.125 s, each with its tick, then one use less and the
// item's consume sound; the last use disables the card; a long frame
// completes one blink only.
TEST_F(ActionCard, ThreeBlinksConsumeOneUse) {
	TSmartPtr<CActionCardProbe> spCard = Make(Option("use", "", "", "rations"));
	for (const I32 uses : {2, 1}) {
		SCOPED_TRACE(uses);
		spCard->SetEnabled(true);
		spCard->m_nUses = uses;
		spCard->m_nConsumeBlinks = 3;
		Frames(*spCard, 1);
		EXPECT_TRUE(spCard->IsBlinkOn());
		Frames(*spCard, 7);
		EXPECT_EQ(spCard->m_nConsumeBlinks, 2);
		if (uses == 2) {
			// A tick ends each blink; the first use is not consumed yet.
			EXPECT_TRUE(Playing("action_blink"));
			EXPECT_FALSE(Playing("action_consume"));
		}
		EXPECT_TRUE(spCard->IsBlinkOn());
		Frames(*spCard, 14);
		EXPECT_EQ(spCard->m_nConsumeBlinks, 1);
		EXPECT_EQ(spCard->m_nUses, uses);
		Frames(*spCard, 1);
		EXPECT_EQ(spCard->m_nConsumeBlinks, 0);
		EXPECT_FALSE(spCard->IsBlinkOn());
		EXPECT_EQ(spCard->m_nUses, uses - 1);
		EXPECT_TRUE(Playing("action_consume"));
		EXPECT_EQ(spCard->IsEnabled(), uses - 1 != 0);
	}
	spCard->m_nConsumeBlinks = 3;
	Frames(*spCard, 1, 1.0f);
	EXPECT_EQ(spCard->m_nConsumeBlinks, 2);
}

// The corners' top-left texture coordinates of each quad drawn.
struct SActionQuadSink {
	std::vector<SDrawVertex> corners;
	static void Take(SDrawVertex* pCorner, void* pUser) { static_cast<SActionQuadSink*>(pUser)->corners.push_back(*pCorner); }
	size_t CountOf(const char* box) const {
		const SGenbox* pBox = SUIImage(String(box)).GetBox();
		size_t n = 0;
		for (size_t i = 0; pBox && i + 3 < corners.size(); i += 4) {
			float u = corners[i].u, v = corners[i].v;
			for (size_t k = i; k < i + 4; ++k)
				u = std::min(u, corners[k].u), v = std::min(v, corners[k].v);
			n += std::fabs(u - pBox->m_fU) < 1e-5f && std::fabs(v - pBox->m_fV) < 1e-5f ? 1 : 0;
		}
		return n;
	}
	bool AllFinite() const {
		for (const SDrawVertex& c : corners)
			if (!std::isfinite(c.x) || !std::isfinite(c.y))
				return false;
		return true;
	}
};

SActionQuadSink ActionCardQuads(UIMapActionCard& card) {
	CDrawBase* pDraw = GetUIAppHost()->GetUIDraw();
	SActionQuadSink sink;
	pDraw->DrawBeginUntracked();
	pDraw->SetVertexCallback(&SActionQuadSink::Take, &sink);
	card.DrawCard(pDraw, Rect(0.0f, 0.0f, 280.0f, 400.0f), 1.0f);
	pDraw->ClearVertexCallback();
	pDraw->DrawEndUntracked(0);
	return sink;
}

// The uses badge by the count, the shadow and outline of the card in front
// only, the grey of a disabled card undone afterwards.
TEST_F(ActionCard, TheFaceShowsTheBadgeOfTheUsesAndTheFrontCardsShadow) {
	TSmartPtr<CActionCardProbe> spCard = Make(Option("use", "", "", "medkit"));
	spCard->ShowUses(25);
	SActionQuadSink quads = ActionCardQuads(*spCard);
	EXPECT_EQ(quads.CountOf("NBR_G_20"), 1u);
	EXPECT_EQ(quads.CountOf("BOX_SHADOW_L_TOPLEFT"), 0u);
	EXPECT_TRUE(quads.AllFinite());
	spCard->ShowUses(-4);
	spCard->SetWeight(1.0f);
	quads = ActionCardQuads(*spCard);
	EXPECT_EQ(quads.CountOf("NBR_R_0"), 1u);
	EXPECT_GT(quads.CountOf("BOX_SHADOW_L_TOPLEFT"), 0u);
	EXPECT_GT(quads.CountOf("CARDS_OUTLINE_TL"), 0u);
	spCard->SetWeight(0.04f);
	quads = ActionCardQuads(*spCard);
	EXPECT_EQ(quads.CountOf("BOX_SHADOW_L_TOPLEFT"), 0u);
	EXPECT_EQ(quads.CountOf("CARDS_OUTLINE_TL"), 0u);
	spCard->SetEnabled(false);
	ActionCardQuads(*spCard);
	EXPECT_EQ(GetUIAppHost()->GetUIDraw()->m_fSaturation, 1.0f);
}

// A full card shows the event's severity as skulls, at most five however
// large a save says it is.
TEST_F(ActionCard, AFullCardsThreatRowStopsAtFiveSkulls) {
	// The rig's recording device loads no pictures: a texture of the full
	// card's size stands in for it.
	TSmartPtr<CFullCardStandIn> spFull = MakeRef<CFullCardStandIn>();
	CTexture* pFull = spFull;
	TSmartPtr<CActionCardProbe> spCard = Make(Option("talk", "squad", ""));
	for (const auto& [severity, skulls] : {std::pair<I32, size_t>(3, 3), {5, 5}, {6, 5}, {0x7FFFFFFF, 5}}) {
		SCOPED_TRACE(severity);
		spCard->ShowFullCard(pFull, severity);
		const SActionQuadSink quads = ActionCardQuads(*spCard);
		EXPECT_EQ(quads.CountOf("ICON_SKULL_LARGE"), skulls);
		EXPECT_TRUE(quads.AllFinite());
	}
}

} // namespace
