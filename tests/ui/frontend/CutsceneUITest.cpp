// The cutscene interface on the program's road (title, "setup_campaign",
// the intro's load, CUTSCENE): its four commands and their requests as a
// spy on the same commands hears them, the skipper giving way to the setup
// view, the logo, the camera at rest and on "camera_set" paths, and
// "create_campaign" with a taken id, wrong word counts and a busy cloud;
// ShowChildView's three rules.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/Token.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/SGCamera.h"
#include "game/ui/frontend/UICutsceneSkipper.h"
#include "game/ui/frontend/UIGameplayCutscene.h"
#include "game/ui/frontend/UISetupCampaignView.h"
#include "game/ui/frontend/UITitleLogo.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

const SDateTime kCutsceneApril {2026, 4, 29, 10, 30, 0};

// Hears the interface's commands beside it: each line as its words joined
// by a blank.
class CCommandSpy {
public:
	explicit CCommandSpy(CDatabase& db) : m_Db(db) {
		const CCommandRegistry& registry = db.GetCommands();
		for (const char* name : CUIGameplayCutscene::s_apszCommands) {
			const SCommandRecord* pRecord = registry.GetRecord(registry.Find(String(name)));
			db.RegisterCommand(pRecord ? pRecord->id : -1, name, "", m_Listener, this, &CCommandSpy::OnCommand);
		}
	}
	~CCommandSpy() { m_Db.RemoveCommandListener(m_Listener); }
	void OnCommand(Event_UserCommand& e) {
		std::string line;
		for (UI32 i = 0; e.args && i < e.args->GetCount(); ++i)
			line += (i ? " " : "") + std::string((*e.args)[i].text.GetText());
		m_Lines.push_back(line);
	}
	std::vector<std::string> m_Lines;

private:
	CDatabase& m_Db;
	TEventListener<Event_UserCommand> m_Listener;
};

CUIGameplayCutscene* CutsceneUI(CUIRig& rig) {
	CUIGameplay* pUI = rig.CurrentGameplay();
	return pUI && IsKindOf(pUI, &CUIGameplayCutscene::s_ClassDesc) ? static_cast<CUIGameplayCutscene*>(pUI) : nullptr;
}

// The title road into the intro's CUTSCENE state.
std::unique_ptr<CUIRig> StartIntro(const std::vector<STitleSave>& saves = {}) {
	std::unique_ptr<CUIRig> rig = StartTitle(saves, nullptr);
	if (!rig->IsReady())
		return rig;
	rig->Console("setup_campaign easy");
	for (int i = 0; i < 600 && !(rig->App().GetStateMachine().IsCurrent("CUTSCENE") && CutsceneUI(*rig)); ++i)
		rig->RunFrame();
	rig->RunFrames(2);
	return rig;
}

template <class T>
T* Child(CUIRig& rig, const char* name) {
	IUIItem* pItem = rig.Root().FindChild(String(name));
	return pItem && IsKindOf(pItem, &T::s_ClassDesc) ? static_cast<T*>(pItem) : nullptr;
}

} // namespace

TEST(CutsceneUI, CommandsTurnIntoViewRequests) {
	std::unique_ptr<CUIRig> rig = StartIntro();
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	CUIGameplayCutscene* pUI = CutsceneUI(*rig);
	ASSERT_NE(pUI, nullptr);
	const CCommandRegistry& registry = rig->App().GetDatabase()->GetCommands();
	const struct {
		const char* name;
		I32 id;
	} ids[] = {{"show_logo", 0}, {"hide_logo_and_campaign", 1}, {"setup_campaign", 2}, {"create_campaign", 3}};
	for (const auto& c : ids)
		EXPECT_EQ(registry.GetRecord(registry.Find(String(c.name)))->id, c.id) << c.name;
	CCommandSpy spy(*rig->App().GetDatabase());

	// The skipper is there from the start, with the state's skip line.
	UICutsceneSkipper* pSkipper = Child<UICutsceneSkipper>(*rig, "skipper");
	ASSERT_NE(pSkipper, nullptr);
	EXPECT_EQ(std::string(pSkipper->GetCommand().GetText()), "skip_to_cutscene_end");
	EXPECT_EQ(Child<UITitleLogo>(*rig, "logo"), nullptr);

	// Shown and hidden in one frame: the view is never made.
	rig->Console("setup_campaign;hide_logo_and_campaign");
	EXPECT_EQ(pUI->GetRequest(), CUTSCENE_REQ_CLOSE_SETUP);
	rig->RunFrame();
	EXPECT_EQ(pUI->GetRequest(), CUTSCENE_REQ_NONE);
	EXPECT_EQ(Child<UISetupCampaignView>(*rig, "setup_campaign_view"), nullptr);

	rig->Console("show_logo");
	rig->Console("setup_campaign");
	rig->RunFrame();
	UITitleLogo* pLogo = Child<UITitleLogo>(*rig, "logo");
	ASSERT_NE(pLogo, nullptr);
	EXPECT_TRUE(pLogo->IsSlow());
	ASSERT_NE(Child<UISetupCampaignView>(*rig, "setup_campaign_view"), nullptr);
	rig->RunFrame();
	EXPECT_TRUE(pSkipper->IsClosing());

	rig->Console("hide_logo_and_campaign");
	rig->RunFrame();
	UISetupCampaignView* pSetup = Child<UISetupCampaignView>(*rig, "setup_campaign_view");
	ASSERT_NE(pSetup, nullptr);
	EXPECT_TRUE(pSetup->IsClosing());
	EXPECT_TRUE(Child<UITitleLogo>(*rig, "logo")->IsClosing());
	for (int i = 0; i < 120 && Child<UISetupCampaignView>(*rig, "setup_campaign_view"); ++i)
		rig->RunFrame();
	EXPECT_EQ(Child<UISetupCampaignView>(*rig, "setup_campaign_view"), nullptr);
	rig->RunFrame();
	UICutsceneSkipper* pNew = Child<UICutsceneSkipper>(*rig, "skipper");
	ASSERT_NE(pNew, nullptr);
	EXPECT_FALSE(pNew->IsClosing());
	EXPECT_FALSE(pNew->IsArmed());

	EXPECT_EQ(spy.m_Lines, (std::vector<std::string> {"setup_campaign", "hide_logo_and_campaign", "show_logo",
							   "setup_campaign", "hide_logo_and_campaign"}));
}

TEST(CutsceneUI, TheCameraFollowsTheNodeAPathNamesAndRestsAtTheOriginWithoutOne) {
	std::unique_ptr<CUIRig> rig = StartIntro();
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	CUIGameplayCutscene* pUI = CutsceneUI(*rig);
	ASSERT_NE(pUI, nullptr);
	CSGCamera* pCamera = pUI->GetWorld()->GetCurrentCamera();
	ASSERT_NE(pCamera, nullptr);
	EXPECT_TRUE(pCamera->IsOrthographic());
	EXPECT_FLOAT_EQ(pCamera->GetAspect(), 6.0f * 2048.0f / 1536.0f);
	EXPECT_FLOAT_EQ(pCamera->GetFieldOfView(), 6.0f);
	EXPECT_FLOAT_EQ(pCamera->GetNear(), 0.1f);
	EXPECT_FLOAT_EQ(pCamera->GetFar(), 1000.0f);
	// The intro's first entry names its rig's eye, and the camera stands
	// where that node does.
	CSGGroup* pScene = pUI->GetWorld()->GetSceneRoot();
	CSGObject* pEye = SG::Find(pScene, "eye");
	ASSERT_NE(pEye, nullptr);
	EXPECT_EQ(pUI->GetCameraNode(), pEye);
	ASSERT_TRUE(IsKindOf(pEye, &CSGNode::s_ClassDesc));
	EXPECT_FLOAT_EQ(pCamera->GetTransform().Row(3).y, static_cast<CSGNode*>(pEye)->GetWorldMatrix().Row(3).y);

	// Beside the rig: a loose "close" earlier in depth-first order than the
	// one in the group "cams", which holds a camera "wide" too.
	TSmartPtr<CSGNode> spLooseClose(new CSGNode()), spGroup(new CSGNode()), spGroupClose(new CSGNode());
	TSmartPtr<CSGCamera> spGroupWide(new CSGCamera());
	spLooseClose->SetName("close");
	spGroup->SetName("cams");
	spGroupClose->SetName("close");
	spGroupWide->SetName("wide");
	pScene->AddChild(spLooseClose);
	pScene->AddChild(spGroup);
	spGroup->AddChild(spGroupClose);
	spGroup->AddChild(spGroupWide);
	spGroupWide = nullptr;
	CSGObject* pCamsNode = SG::Find(pScene, "cams");
	ASSERT_NE(pCamsNode, nullptr);
	ASSERT_TRUE(IsKindOf(pCamsNode, &CSGNode::s_ClassDesc));
	CSGNode* pCams = static_cast<CSGNode*>(pCamsNode);
	CSGObject* pLoose = SG::Find(pScene, "close");
	CSGObject* pClose = SG::Find(pCams, "close");
	ASSERT_TRUE(pLoose && pClose && pLoose != pClose);
	ASSERT_TRUE(SG::Find(pCams, "wide") && IsKindOf(SG::Find(pCams, "wide"), &CSGCamera::s_ClassDesc));
	TSmartPtr<CSGCamera> spWide = static_cast<CSGCamera*>(SG::Find(pCams, "wide"));
	CSGObject* spLoose = pLoose;
	CSGObject* spClose = pClose;
	const struct {
		const char* path;
		I32 answer;
		CSGObject* node;
	} cases[] = {{"cams.close", 1, spClose}, {"close", 1, spLoose}, {"nope", 0, spLoose}, {"cams.nope", 0, spLoose},
		{"..", 0, spLoose}, {"", 0, spLoose}, {"cams..wide", 1, spWide}};
	for (const auto& c : cases) {
		TArray<String> words;
		words.Add(String(c.path));
		EXPECT_EQ(pUI->HandleCommand("camera_set", words), c.answer) << c.path;
		EXPECT_EQ(pUI->GetCameraNode(), c.node) << c.path;
	}
	// The console's line reaches the same choice.
	rig->Console("camera_set \"cams.close\"");
	EXPECT_EQ(pUI->GetCameraNode(), spClose);
	rig->Console("camera_set cams.wide");
	EXPECT_EQ(pUI->GetCameraNode(), spWide.Get());
	Matrix43 moved = Matrix43::Identity();
	moved.SetRow(3, Vec3f(1.0f, 2.0f, 3.0f));
	spWide->SetTransform(moved);
	rig->RunFrames(2);
	EXPECT_FLOAT_EQ(pCamera->GetTransform().Row(3).y, spWide->GetWorldMatrix().Row(3).y);
	// A node that went counts as none.
	pCams->RemoveChild(spWide);
	spWide = nullptr;
	rig->RunFrames(2);
	EXPECT_EQ(pUI->GetCameraNode(), nullptr);
	EXPECT_FLOAT_EQ(pCamera->GetTransform().Row(3).y, 0.0f);
}

TEST(CutsceneUI, CreateCampaignTakesThreeWordsAndWaitsForTheCloud) {
	std::unique_ptr<CUIRig> rig = StartIntro({{"wolf_red_0001", "easy", kCutsceneApril}});
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	CApp& app = rig->App();
	CUIGameplayCutscene* pUI = CutsceneUI(*rig);
	ASSERT_NE(pUI, nullptr);
	for (const char* line : {"create_campaign", "create_campaign bear_red_0002",
			 "create_campaign bear_red_0002 easy extra"}) {
		rig->Console(line);
		EXPECT_EQ(pUI->GetRequest(), CUTSCENE_REQ_NONE) << line;
		EXPECT_FALSE(app.GetAppSave()->HasCampaign()) << line;
	}
	// A taken id: no campaign loaded, so the title's cutscene.
	rig->Console("create_campaign wolf_red_0001 hard");
	EXPECT_EQ(pUI->GetRequest(), CUTSCENE_REQ_NONE);
	const DBRef current = CEngineGameApp::GetDBRef("/game.current");
	EXPECT_EQ(std::string(current.GetString("world", EmptyString()).GetText()), "cutscene_title");
	current.SetString("world", "Cutscene_Intro");
	// An id only the cloud's list knows is taken too.
	app.GetAppSave()->GetCloudList().SetI32("hawk_pack_0003", 1);
	rig->Console("create_campaign hawk_pack_0003 easy");
	EXPECT_EQ(pUI->GetRequest(), CUTSCENE_REQ_NONE);
	EXPECT_EQ(std::string(current.GetString("world", EmptyString()).GetText()), "cutscene_title");
	current.SetString("world", "Cutscene_Intro");
	// The state switch asked for is still pending; the interface lives on.
	CPendingCloud cloud;
	rig->Console("create_campaign \"bear_red_0002\" \"hard\"");
	EXPECT_EQ(pUI->GetRequest(), CUTSCENE_REQ_CREATED);
	EXPECT_EQ(std::string(app.GetProfile().GetString("current_campaign", EmptyString()).GetText()), "bear_red_0002");
	EXPECT_EQ(std::string(app.GetAppSave()->GetCampaign().GetString("settings_name", EmptyString()).GetText()), "hard");
	rig->Platform().SetCloudStandIn(&cloud);
	cloud.m_iPending = 1;
	pUI->UpdateState(1.0f / 60.0f);
	EXPECT_FALSE(app.GetSimulation()->HasCampaign());
	EXPECT_FALSE(pUI->IsCampaignStarted());
	cloud.m_iPending = 0;
	pUI->UpdateState(1.0f / 60.0f);
	rig->Platform().SetCloudStandIn(nullptr);
	EXPECT_TRUE(pUI->IsCampaignStarted());
	EXPECT_TRUE(app.GetSimulation()->HasCampaign());
	EXPECT_EQ(pUI->GetRequest(), CUTSCENE_REQ_CREATED);
}

namespace {

// Hears how it is closed.
class CCloseHeard : public IUIView {
	VORN_DECLARE_CLASS()
public:
	void OnClose(bool bSilent) override { m_aSilent.push_back(bSilent); }
	std::vector<bool> m_aSilent;
};
VORN_DEFINE_CLASS(CCloseHeard, IUIView);

} // namespace

TEST(CutsceneUI, ShowChildViewTakesOnlyItsClassAndClosesAloud) {
	std::unique_ptr<CUIRig> rig = StartIntro();
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	UIViewController& root = rig->Root();
	// A same-named child of another class counts as none and is left alone.
	TSmartPtr<UICutsceneSkipper> spOther = MakeRef<UICutsceneSkipper>();
	root.AddChild(spOther, String("odd"), root.GetFrame(), String());
	EXPECT_EQ(ShowChildView<UITitleLogo>(&root, String("odd"), false, String()), nullptr);
	EXPECT_FALSE(spOther->IsClosing());
	// Missing and shown: made, placed with the argument, opened.
	UITitleLogo* pLogo = ShowChildView<UITitleLogo>(&root, String("logo2"), true, String("wipe slow"));
	ASSERT_NE(pLogo, nullptr);
	EXPECT_TRUE(pLogo->IsSlow());
	EXPECT_TRUE(pLogo->IsShown());
	// Hidden: closing, not silently; shown again before it has gone, the
	// same view opens again.
	CCloseHeard* pHeard = ShowChildView<CCloseHeard>(&root, String("heard"), true, String());
	ASSERT_NE(pHeard, nullptr);
	EXPECT_EQ(ShowChildView<CCloseHeard>(&root, String("heard"), false, String()), pHeard);
	EXPECT_TRUE(pHeard->IsClosing());
	EXPECT_EQ(pHeard->m_aSilent, std::vector<bool> {false});
	EXPECT_EQ(ShowChildView<CCloseHeard>(&root, String("heard"), true, String()), pHeard);
	EXPECT_FALSE(pHeard->IsClosing());
}
