// The base-camp interface over the stations' fixture
// (tests/fixtures/ui/ui_basecamp.hxx) at 2048 x 1536 in the interface rig:
// its four commands, picking a station by a tap near its icon point, the
// debriefings and the rating and exit questions. Taps go in as the
// platform's touches; frames are 1/60 s.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/Token.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/mail/SimMail.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/basecamp/UIBaseCampView.h"
#include "game/ui/basecamp/UIGameplayBaseCamp.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/mission/UIDebriefing.h"
#include "game/ui/text/UICompleteTaskView.h"
#include "game/ui/view/UITransitions.h"
#include "game/world/GameWorldBaseCamp.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

constexpr Real kCampDt = 1.0f / 60.0f;

// Counts the touches the interface hands the camera.
class CSpyCamera : public CBaseCampCamera {
public:
	using CBaseCampCamera::CBaseCampCamera;
	bool HandleTouch(CGameTouchInput& touch) override {
		++m_iTouches;
		return CBaseCampCamera::HandleTouch(touch);
	}
	int m_iTouches = 0;
};

class CSpyCamp : public CGameWorldBaseCamp {
protected:
	TSmartPtr<CBaseCampCamera> CreateBaseCampCamera() override { return TSmartPtr<CBaseCampCamera>(new CSpyCamera(this)); }
};

// The arguments of every "popup_yes_no" line, one text per line.
class CQuestionSpy {
public:
	explicit CQuestionSpy(CDatabase* pDb) : m_pDb(pDb) {
		// With the interfaces' own id: a command has one.
		m_pDb->RegisterCommand(UI_CMD_POPUP_YES_NO, "popup_yes_no", "", m_Listener, this, &CQuestionSpy::OnCommand);
	}
	~CQuestionSpy() { m_pDb->RemoveCommandListener(m_Listener); }
	void OnCommand(Event_UserCommand& e) {
		std::vector<std::string> tokens;
		for (UI32 i = 1; e.args && i < e.args->GetCount(); ++i)
			tokens.push_back((*e.args)[i].text.GetText());
		m_Lines.push_back(tokens);
	}
	CDatabase* m_pDb;
	TEventListener<Event_UserCommand> m_Listener;
	std::vector<std::vector<std::string>> m_Lines;
};

// The key's text in the current language, as UTF-8.
std::string Translated(const char* key) {
	char utf8[1024];
	WideToUTF8(utf8, I32(sizeof(utf8)), SLocString(String(key)).GetString().GetText(), -1);
	return utf8;
}

struct BaseCampUI : ::testing::Test {
	static test::SUIRigOptions Large() {
		test::SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		options.m_bMixer = true;
		return options;
	}
	BaseCampUI() : rig(Large()) {}

	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		ASSERT_TRUE(test::RunFixture(Db(), "ui_basecamp.hxx"));
		pSim = rig.App().GetSimulation();
		ASSERT_NE(pSim, nullptr);
		ASSERT_TRUE(pSim->Init(Db()->GetRoot().GetOrCreateChild("ui_basecamp_campaign")));
		// Past the tutorial, whose first step leaves only the recruitment
		// station tappable.
		pSim->GetCampaignNode().SetString("story_phase", "act1");
		// The interface makes its stations from the fixture's definitions,
		// the node of another type among them.
		const DBRef list = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
		ASSERT_TRUE(list);
		list.RemoveChildren(nullptr);
		const DBRef defs = Db()->GetRoot().ResolvePath("/ui_basecamp.stations");
		for (I32 i = 0; i < defs.GetChildCount(); ++i) {
			CDBNode* pDef = defs.GetChild(i).GetNode();
			const char* type = IsKindOf(pDef, &DBBaseCampStationDef::s_ClassDesc) ? "ui_station" : "node";
			const DBRef copy = list.CreateChild(type, pDef->GetName().GetText());
			ASSERT_TRUE(copy);
			copy.GetNode()->CopyFrom(pDef);
		}
		spWorld = MakeRef<CSpyCamp>();
		ASSERT_TRUE(spWorld->Init(Db()->GetRoot().ResolvePath("/ui_basecamp.level")));
		test::AddStationMarkerBoxes();
		Make();
	}
	void TearDown() override { spUI = nullptr; }

	// A new interface over the world, its stations made by a first frame.
	void Make() {
		spUI = nullptr;
		spUI = CreateBaseCampUI(spWorld);
		spUI->GetCamera()->LookAt(Vec3f(0, 18, 10), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
		spUI->GetCamera()->UpdateDirtyTransforms();
		Frame();
	}
	CDatabase* Db() { return rig.App().GetDatabase(); }
	CSpyCamera& Camera() { return static_cast<CSpyCamera&>(*spWorld->GetCamera()); }
	void Frame(int count = 1) {
		for (int i = 0; i < count; ++i)
			spUI->Update(kCampDt);
	}
	void Touch(float x, float y, I32 phase, I32 id = 7) {
		Event_Touch e{};
		e.m_iX = I32(std::lround(x));
		e.m_iY = I32(std::lround(y));
		e.m_iPhase = phase;
		e.m_iId = id;
		e.m_iStartX = e.m_iX;
		e.m_iStartY = e.m_iY;
		e.m_iFlags = TOUCH_FLAG_PRIMARY;
		spUI->OnEvent(e);
	}
	// Down, a frame, up, a frame: the tap is picked in the second frame.
	void Tap(const Vec2f& p, I32 id = 7) {
		Touch(p.x, p.y, 0, id);
		Frame();
		Touch(p.x, p.y, 3, id);
		Frame();
	}
	CBaseCampStation* Station(const char* name) { return spUI->FindStation(String(name)); }
	Vec2f Icon(const char* name) {
		float screen[2] = {-1e6f, -1e6f};
		EXPECT_TRUE(spUI->GetCamera()->ProjectToScreen(screen, Station(name)->GetIconPoint())) << name;
		return Vec2f(screen[0], screen[1]);
	}
	static float Distance(const Vec2f& a, const Vec2f& b) { return std::hypot(a.x - b.x, a.y - b.y); }
	// A point on the screen that many pixels from the station's icon point
	// and farther than that from every other station's.
	Vec2f Beside(const char* name, float pixels) {
		const Vec2f icon = Icon(name);
		for (int k = 0; k < 32; ++k) {
			const float angle = float(k) * 6.2831853f / 32.0f;
			const Vec2f p(icon.x + pixels * std::cos(angle), icon.y + pixels * std::sin(angle));
			bool bClear = p.x > 0 && p.y > 0 && p.x < 2048 && p.y < 1536;
			for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations()) {
				float s[2];
				if (spStation->GetName() != String(name) && spStation->GetIconPoint() != Station(name)->GetIconPoint() &&
					spUI->GetCamera()->ProjectToScreen(s, spStation->GetIconPoint()))
					bClear = bClear && Distance(p, Vec2f(s[0], s[1])) > pixels + 5.0f;
			}
			if (bClear)
				return p;
		}
		ADD_FAILURE() << "no clear point beside " << name;
		return icon;
	}
	size_t Count(const char* line) {
		return size_t(std::count(rig.CommandsRun().begin(), rig.CommandsRun().end(), std::string(line)));
	}
	IUIItem* Child(const char* name) { return spUI->GetRoot().FindChild(String(name)); }
	// Runs frames until the root has no child of that name (at most 5 s).
	void UntilGone(const char* name) {
		for (int i = 0; i < 300 && Child(name); ++i)
			Frame();
		ASSERT_EQ(Child(name), nullptr) << name;
	}
	void Continue(const char* view) {
		IUIItem* pView = Child(view);
		ASSERT_NE(pView, nullptr);
		IUIItem* pButton = pView->FindChild(String("continue"));
		ASSERT_NE(pButton, nullptr);
		static_cast<IUIView*>(pView)->OnCtrlEvent(static_cast<IUICtrl*>(pButton), 0);
	}

	CUIRig rig;
	CSimulation* pSim = nullptr;
	TSmartPtr<CSpyCamp> spWorld;
	TSmartPtr<CUIGameplayBaseCamp> spUI;
};

TEST_F(BaseCampUI, TheFourCommandsAreRegisteredWhileTheInterfaceLives) {
	const CCommandRegistry& commands = Db()->GetCommands();
	const char* const names[] = {"set_base_cam", "set_available_stations", "set_attention_stations", "pick_drop_point"};
	for (I32 id = 0; id < 4; ++id) {
		const SCommandRecord* pRecord = commands.GetRecord(commands.Find(String(names[id])));
		ASSERT_NE(pRecord, nullptr) << names[id];
		EXPECT_EQ(pRecord->id, id) << names[id];
		EXPECT_TRUE(pRecord->help.IsEmpty()) << names[id];
		EXPECT_EQ(pRecord->pListeners->GetListenerCount(), 1u) << names[id];
	}
	spUI = nullptr;
	for (const char* name : names) {
		const SCommandRecord* pRecord = commands.GetRecord(commands.Find(String(name)));
		EXPECT_TRUE(!pRecord || !pRecord->pListeners || pRecord->pListeners->GetListenerCount() == 0u) << name;
	}
}

TEST_F(BaseCampUI, SetBaseCamPassesTheNumberLessOneWrappedTo32Bits) {
	const struct {
		const char* line;
		UI32 index;
	} kCases[] = {
		{"set_base_cam 3", 2u}, {"set_base_cam 0x3", 2u}, {"set_base_cam", 0xFFFFFFFFu},
		{"set_base_cam 0", 0xFFFFFFFFu}, {"set_base_cam -1", 0xFFFFFFFEu}, {"set_base_cam 10", 9u},
	};
	for (const auto& c : kCases) {
		rig.Console(c.line);
		EXPECT_EQ(Camera().GetCameraIndex(), c.index) << c.line;
	}
}

TEST_F(BaseCampUI, AvailableAndAttentionStationsFollowTheNamesGiven) {
	ASSERT_EQ(spUI->GetStations().GetCount(), 6u) << "the node of another type makes no station";
	rig.Console("set_available_stations recruitment BARRACKS no_such_station");
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations()) {
		const bool bOpen = spStation->GetName() == String("recruitment") || spStation->GetName() == String("barracks");
		EXPECT_EQ(spStation->IsMarkerHidden(), !bOpen) << spStation->GetName().GetText();
	}
	rig.Console("set_available_stations");
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		EXPECT_FALSE(spStation->IsMarkerHidden()) << spStation->GetName().GetText();

	rig.Console("set_attention_stations barracks nothing");
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		EXPECT_EQ(spStation->IsPulsing(), spStation->GetName() == String("barracks")) << spStation->GetName().GetText();
	rig.Console("set_attention_stations");
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		EXPECT_FALSE(spStation->IsPulsing()) << spStation->GetName().GetText();
}

TEST_F(BaseCampUI, PickDropPointClosesInOnTheDeploymentStationOrTheScreenCentre) {
	const struct {
		const char* what;
		const char* rename; // the deployment's new name, null: kept; "": removed
	} kCases[] = {{"the deployment", nullptr}, {"a definition named Deployment", "Deployment"}, {"no definition", ""}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.what);
		const DBRef list = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
		if (c.rename) {
			DBRef def = list.FindChild("deployment");
			ASSERT_TRUE(def);
			if (*c.rename) {
				def.GetNode()->SetName(c.rename);
			} else {
				def.RemoveFromParent();
			}
			Make();
		}
		float expected[2] = {1024.0f, 768.0f};
		if (!c.rename) {
			ASSERT_TRUE(spUI->GetCamera()->ProjectToScreen(expected, Station("deployment")->GetMarkerPosition()));
		}
		rig.Console("pick_drop_point");
		const UITransitionBlockyVignette* pVignette = GetTransitionBlockyVignette();
		EXPECT_EQ(spUI->GetTransition(), pVignette);
		EXPECT_EQ(spUI->GetTargetStage(), String("Worldmap"));
		EXPECT_NEAR(pVignette->GetFocusX(), expected[0], 0.01f);
		EXPECT_NEAR(pVignette->GetFocusY(), expected[1], 0.01f);
		EXPECT_EQ(pVignette->GetColor().a, 1.0f);
		EXPECT_EQ(pVignette->GetColor().r + pVignette->GetColor().g + pVignette->GetColor().b, 0.0f);
	}
}

TEST_F(BaseCampUI, ATapNearAStationRunsItsCommandAfterTheDelayWhileTheCameraTurnsToIt) {
	rig.CommandsRun().clear();
	Tap(Beside("barracks", 240.0f));
	EXPECT_EQ(spUI->GetPendingCommand(), String("ui_show_station barracks"));
	EXPECT_EQ(spUI->GetPickedStation(), Station("barracks"));
	const std::vector<std::string> sounds = rig.PlayingSounds();
	EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string("sounds/menu_station_tap.wav")), 1);
	EXPECT_TRUE(Camera().IsFocused());
	EXPECT_EQ(Camera().GetFocusPoint(), Station("barracks")->GetMarkerPosition());
	EXPECT_FLOAT_EQ(Station("barracks")->GetGlow(), 1.0f);
	// A second tap within the delay goes to the camera and changes nothing.
	const int touches = Camera().m_iTouches;
	Tap(Beside("recruitment", 100.0f), 8);
	EXPECT_GT(Camera().m_iTouches, touches);
	EXPECT_EQ(spUI->GetPendingCommand(), String("ui_show_station barracks"));
	// The tap frame was frame 1; the second tap took two more.
	int frame = 3;
	while (Count("ui_show_station barracks") == 0 && frame < 60) {
		Frame();
		++frame;
	}
	EXPECT_NEAR(frame, 24, 1);
	Frame(10);
	EXPECT_EQ(Count("ui_show_station barracks"), 1u);
	// The screen opened; the focus stays until it starts to wipe out.
	IUIStationView* pView = spUI->GetStationView();
	ASSERT_NE(pView, nullptr);
	Frame(30);
	EXPECT_EQ(spUI->GetFocusStation(), Station("barracks"));
	pView->BeginClose(false);
	Frame(2);
	EXPECT_EQ(spUI->GetFocusStation(), nullptr);
	EXPECT_FALSE(Camera().IsFocused());
}

TEST_F(BaseCampUI, TapsThatPickNothingOrALockedStationOnlyShowTheLabels) {
	rig.Console("set_available_stations barracks recruitment ui_pips empty");
	const struct {
		const char* what;
		const char* station;
		float pixels;
	} kCases[] = {{"260 pixels from every icon", "barracks", 260.0f}, {"near the locked headquarter", "headquarter", 50.0f}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.what);
		for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
			spStation->SetAttention(false, 0.0f);
		rig.CommandsRun().clear();
		Tap(Beside(c.station, c.pixels));
		EXPECT_TRUE(spUI->GetPendingCommand().IsEmpty());
		for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations()) {
			EXPECT_TRUE(spStation->HasAttention()) << spStation->GetName().GetText();
			EXPECT_NEAR(spStation->GetAttentionTime(), 5.0f, 2.0f * kCampDt) << spStation->GetName().GetText();
		}
		Frame(40);
		EXPECT_TRUE(rig.CommandsRun().empty());
	}
}

TEST_F(BaseCampUI, TheNearerStationWinsAndOnATieTheEarlierOne) {
	// The headquarter and the deployment share an icon point: the
	// headquarter comes first and runs its own line.
	rig.Marks().clear();
	Tap(Beside("headquarter", 30.0f));
	EXPECT_EQ(spUI->GetPickedStation(), Station("headquarter"));
	Frame(30);
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"hq"});
	// Between two stations, a tap a third of the way from one picks it.
	const Vec2f a = Icon("ui_pips"), b = Icon("barracks");
	ASSERT_LT(Distance(a, b), 700.0f);
	Tap(Vec2f(a.x + (b.x - a.x) * 0.65f, a.y + (b.y - a.y) * 0.65f));
	EXPECT_EQ(spUI->GetPickedStation(), Station("barracks"));
}

// The markers as the camp view draws them, labels out: a tap anywhere on a
// marker (its label's far end included) picks that station, though another
// station's point may lie nearer the tap.
TEST_F(BaseCampUI, ATapOnADrawnMarkerPicksItsOwnStation) {
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		spStation->SetAttention(true, 5.0f);
	Frame(70);
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		spStation->DrawHud(spUI->GetCamera());
	int drawn = 0, nearerElsewhere = 0;
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations()) {
		Rect r;
		if (!spStation->GetDrawnRect(r))
			continue;
		SCOPED_TRACE(spStation->GetName().GetText());
		++drawn;
		EXPECT_GT(spStation->GetLabelAlpha(), 0.9f);
		const Vec2f end(r.x + r.w - 2.0f, r.y + r.h * 0.5f);
		EXPECT_EQ(spUI->PickStation(end.x, end.y), spStation.Get());
		// Whose point is nearest the label's end: the old rule's pick.
		float best = 1e9f;
		CBaseCampStation* pNearest = nullptr;
		for (const TSmartPtr<CBaseCampStation>& spOther : spUI->GetStations()) {
			float p[2];
			if (spUI->GetCamera()->ProjectToScreen(p, spOther->GetIconPoint()) &&
				Distance(end, Vec2f(p[0], p[1])) < best) {
				best = Distance(end, Vec2f(p[0], p[1]));
				pNearest = spOther;
			}
		}
		nearerElsewhere += pNearest != spStation.Get() ? 1 : 0;
	}
	EXPECT_GE(drawn, 3);
	EXPECT_GE(nearerElsewhere, 1) << "the fixture no longer puts a label's end nearer another station";
	// Through the touch path too: the tap's station runs its line.
	Rect r;
	ASSERT_TRUE(Station("barracks")->GetDrawnRect(r));
	Tap(Vec2f(r.x + r.w - 2.0f, r.y + r.h * 0.5f));
	EXPECT_EQ(spUI->GetPendingCommand(), String("ui_show_station barracks"));
}

// The labels fade a second or more before the icons: a player reaching for
// a name just read still gets its station, though another station's point
// lies nearer. A marker left out forgets its label's place until the label
// shows again.
TEST_F(BaseCampUI, ALabelsPlaceKeepsItsStationAfterTheLabelFades) {
	// From farther away, the stations' points crowd beside the labels.
	spUI->GetCamera()->LookAt(Vec3f(0, 54, 30), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
	spUI->GetCamera()->UpdateDirtyTransforms();
	const auto drawFrame = [this] {
		Frame();
		for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
			spStation->DrawHud(spUI->GetCamera());
	};
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		spStation->SetAttention(true, 5.0f);
	for (int i = 0; i < 70; ++i)
		drawFrame();
	// In each label, the point whose nearest station point is another
	// station's, where there is one.
	const auto nearestPoint = [this](const Vec2f& at) {
		float best = 1e9f;
		CBaseCampStation* pNearest = nullptr;
		for (const TSmartPtr<CBaseCampStation>& spOther : spUI->GetStations()) {
			float p[2];
			if (spOther->HasTapPoint() && spUI->GetCamera()->ProjectToScreen(p, spOther->GetIconPoint()) &&
				Distance(at, Vec2f(p[0], p[1])) < best) {
				best = Distance(at, Vec2f(p[0], p[1]));
				pNearest = spOther;
			}
		}
		return pNearest;
	};
	std::vector<std::pair<CBaseCampStation*, Vec2f>> misleading;
	int labelled = 0;
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations()) {
		Rect r;
		if (!spStation->GetDrawnRect(r) || spStation->GetLabelAlpha() < 0.9f)
			continue;
		++labelled;
		for (float x = r.x + 2.0f; x < r.x + r.w; x += 8.0f) {
			const Vec2f at(x, r.y + r.h * 0.5f);
			if (nearestPoint(at) != spStation.Get()) {
				misleading.emplace_back(spStation.Get(), at);
				break;
			}
		}
	}
	ASSERT_GE(labelled, 3);
	ASSERT_FALSE(misleading.empty()) << "the fixture no longer puts a label nearer another station's point";
	Rect barracks;
	int faded = 0;
	while (Station("barracks")->GetLabelAlpha() > 0.0f && faded < 600) {
		drawFrame();
		++faded;
	}
	ASSERT_EQ(Station("barracks")->GetLabelAlpha(), 0.0f);
	ASSERT_GT(Station("barracks")->GetMarkerAlpha(), 0.5f) << "the icons went with the labels";
	for (const auto& [pStation, at] : misleading) {
		SCOPED_TRACE(pStation->GetName().GetText());
		EXPECT_EQ(spUI->PickStation(at.x, at.y), pStation);
	}
	// Hidden, then shown again: the icon alone until its label comes out.
	rig.Console("set_available_stations nothing_named_so");
	for (int i = 0; i < 600 && Station("barracks")->GetDrawnRect(barracks); ++i)
		drawFrame();
	ASSERT_FALSE(Station("barracks")->GetDrawnRect(barracks));
	rig.Console("set_available_stations");
	Station("barracks")->SetAttention(true, 1.0f);
	for (int i = 0; i < 600 && !Station("barracks")->GetDrawnRect(barracks); ++i)
		drawFrame();
	ASSERT_TRUE(Station("barracks")->GetDrawnRect(barracks));
	EXPECT_EQ(Station("barracks")->GetLabelAlpha(), 0.0f);
	EXPECT_LT(barracks.w, 150.0f) << "a label never shown takes no taps";
}

// "empty" has no objects and no handles: its made-up point (the level's
// origin) lies on the screen but never takes a tap from its neighbours.
TEST_F(BaseCampUI, AStationWithoutAPlaceInTheCampIsNeverPicked) {
	EXPECT_FALSE(Station("empty")->HasTapPoint());
	EXPECT_TRUE(Station("deployment")->HasTapPoint()) << "a handle is a place";
	Tap(Icon("empty"));
	EXPECT_NE(spUI->GetPickedStation(), Station("empty"));
	EXPECT_NE(spUI->GetPendingCommand(), String("ui_show_station empty"));
}

// A player who only taps: the markers have faded while a station screen was
// open, and its closing brings them back for the label time.
TEST_F(BaseCampUI, TheMarkersShowAgainWhenAStationScreenCloses) {
	Tap(Beside("barracks", 200.0f));
	Frame(40);
	IUIStationView* pView = spUI->GetStationView();
	ASSERT_NE(pView, nullptr);
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		spStation->SetAttention(false, 0.0f);
	Frame(5);
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations())
		EXPECT_FALSE(spStation->HasAttention()) << "no attention while the screen is open";
	pView->BeginClose(false);
	Frame(2);
	for (const TSmartPtr<CBaseCampStation>& spStation : spUI->GetStations()) {
		EXPECT_TRUE(spStation->HasAttention()) << spStation->GetName().GetText();
		EXPECT_NEAR(spStation->GetAttentionTime(), CUIGameplayBaseCamp::LABEL_SECONDS, 3.0f * kCampDt);
	}
}

TEST_F(BaseCampUI, TheRoundDebriefingWaitsForOpenPanelsAndIsFollowedByTheRatingQuestion) {
	CQuestionSpy spy(Db());
	const struct {
		const char* what;
		UI32 round;
		bool bAnsweredBefore;
		bool bAsked;
	} kCases[] = {{"at round 10", 10, false, true}, {"at round 9", 9, false, false}, {"after rate_game 0", 10, true, false}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.what);
		Make();
		spy.m_Lines.clear();
		pSim->GetCampaignNode().SetUI32("round_progress", c.round);
		if (c.bAnsweredBefore)
			rig.Console("rate_game 0");
		// A framed view is open when the round's output arrives.
		spUI->GetRoot().AddChild(MakeRef<UICompleteTaskView>(nullptr, String(), String()), String("task"),
			spUI->GetRoot().GetFrame());
		pSim->GetUINode().SetBool("show_round_output", true);
		Frame();
		ASSERT_NE(Child("debriefing_bg"), nullptr);
		EXPECT_TRUE(IsKindOf(Child("debriefing_bg"), &UIDebriefingBGView::s_ClassDesc));
		EXPECT_EQ(Child("debriefing"), nullptr);
		static_cast<IUIView*>(Child("task"))->BeginClose(false);
		UntilGone("task");
		Frame();
		ASSERT_NE(Child("debriefing"), nullptr);
		EXPECT_TRUE(IsKindOf(Child("debriefing"), &UIRoundDebriefingView::s_ClassDesc));
		Continue("debriefing");
		EXPECT_FALSE(pSim->GetUINode().GetBool("show_round_output", true));
		UntilGone("debriefing");
		Frame(2);
		if (!c.bAsked) {
			EXPECT_TRUE(spy.m_Lines.empty());
			continue;
		}
		ASSERT_EQ(spy.m_Lines.size(), 1u);
		const std::string text = Translated("ui_rate_this_game");
		EXPECT_EQ(spy.m_Lines[0],
			(std::vector<std::string>{"ui_rategame_title", text, "rate_game 1", "rate_game 0", "ui_yes", "ui_no"}));
		EXPECT_NE(text, "ui_rate_this_game") << "the English text";
	}
}

TEST_F(BaseCampUI, TheExpeditionDebriefingRunsTheRoundAfterItBeginsClosing) {
	pSim->GetCampaignNode().SetI32("state", SIMSTATE_EVACUATED);
	Frame();
	ASSERT_NE(Child("debriefing"), nullptr);
	EXPECT_TRUE(IsKindOf(Child("debriefing"), &UIExpeditionDebriefingView::s_ClassDesc));
	EXPECT_NE(Child("debriefing_bg"), nullptr);
	IUIView* pView = static_cast<IUIView*>(Child("debriefing"));
	bool bClosingWhenRun = false;
	rig.CommandsRun().clear();
	Continue("debriefing");
	bClosingWhenRun = pView->IsClosing();
	EXPECT_EQ(Count("sim round"), 1u);
	EXPECT_TRUE(bClosingWhenRun);
	// The round took the campaign out of the evacuated state, so the report
	// does not come back once it has closed.
	EXPECT_NE(pSim->GetState(), SIMSTATE_EVACUATED);
	UntilGone("debriefing");
	Frame(3);
	EXPECT_EQ(Child("debriefing"), nullptr);
	EXPECT_EQ(Count("sim round"), 1u);
	// The top bar keeps the plain base camp while no station screen is open.
	ASSERT_NE(spUI->GetTopBar(), nullptr);
	EXPECT_EQ(spUI->GetTopBar()->GetMode(), 1);
}

TEST_F(BaseCampUI, TheBackActionAsksBeforeLeavingTheCampaignOnce) {
	CQuestionSpy spy(Db());
	EXPECT_EQ(spUI->OnExitRequested(), 1);
	ASSERT_EQ(spy.m_Lines.size(), 1u);
	EXPECT_EQ(spy.m_Lines[0], (std::vector<std::string>{"ui_exit_campaign_title", Translated("ui_exit_campaign_msg"),
								  "exit_campaign", "", "ui_yes", "ui_no"}));
	Frame();
	EXPECT_EQ(spUI->OnExitRequested(), 1);
	EXPECT_EQ(spy.m_Lines.size(), 1u) << "no second question while one is open";
}

// The platform's back key (Escape in a window) reaches the question when no
// station screen is open.
TEST_F(BaseCampUI, TheBackKeyAsksTheExitQuestion) {
	CQuestionSpy spy(Db());
	Event_GameKey key {0x40, 1, 1};
	spUI->OnEvent(key);
	ASSERT_EQ(spy.m_Lines.size(), 1u);
	EXPECT_EQ(spy.m_Lines[0][2], "exit_campaign");
}

// The headquarter's badge counts the mail as it is now: from the camp's first
// frame, and again after the mail changed without the mail client.
TEST_F(BaseCampUI, TheMailCountersFollowTheMailboxFromTheFirstFrame) {
	const DBRef ui = pSim->GetUINode();
	const DBRef mailbox = ui.GetParent().GetOrCreateChild("mailbox");
	mailbox.RemoveChildren(nullptr);
	const DBRef record = mailbox.CreateChild("sim_MailRef", "mail_first_recruits");
	ASSERT_TRUE(IsKindOf(record.GetNode(), &CSimMailRef::s_ClassDesc));
	static_cast<CSimMailRef*>(record.GetNode())->SetSimulation(pSim);
	static_cast<CSimMailRef*>(record.GetNode())->Arrive();
	ui.SetUI32("mail_count_unread", 9);
	spUI = nullptr;
	spUI = CreateBaseCampUI(spWorld);
	EXPECT_EQ(ui.GetI32("mail_count_unread", -1), 1) << "counted as the camp is made";
	rig.Console("sim read mail_first_recruits");
	Frame();
	EXPECT_EQ(ui.GetI32("mail_count_unread", -1), 0);
}

} // namespace
