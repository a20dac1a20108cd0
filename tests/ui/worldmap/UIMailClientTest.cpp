// The headquarters mail on a campaign of the real simulation whose mailbox
// holds tests/fixtures/ui/ui_mail.hxx's mails in every state: the cards'
// states, heights, time limits and bands, the body with the campaign's
// title, the lines a tap, the dismiss button and the claim button run (the
// id always one token), the list's order, hops and announcements, and the
// client's frames, claim button and top-bar marks.
#include "engine/core/text/StringUtil.h"
#include "engine/draw/DrawBase.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/basecamp/UICommandCenter.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIClaimButtonCtrl.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/worldmap/UIMailClient.h"
#include "game/ui/worldmap/UIMailItem.h"
#include "game/ui/worldmap/UIMailList.h"
#include "game/ui/worldmap/UIMailView.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/UIMailCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace mail_client_test {

// Half a second at 1/60 s a frame, enough for the quarter-second cross-fade between list and mail
// to be over.
constexpr int kOpenFrames = 30;
// The mixer names a playing sound by its sample's file.
const std::string kNewMailSound = "sounds/mail_new.wav";

// Words, quoted texts (unescaped) and ";" as tokens of their own.
std::vector<std::string> MailTokens(const std::string& line) {
	// Undoes one level of quoting. A quoted argument that is itself a console line comes out as
	// plain text, so passing that token in again splits the inner line; the tests below rely on
	// this for the popups.
	std::vector<std::string> tokens;
	size_t i = 0;
	while (i < line.size()) {
		const char c = line[i];
		if (c == ' ') {
			++i;
			continue;
		}
		std::string token;
		// A semicolon counts as a token only out here; inside quotes or after a backslash it is
		// part of the text.
		if (c == ';') {
			token = ";";
			++i;
		} else if (c == '"') {
			// Reads up to the closing quote, or to the end of the line if there is none.
			for (++i; i < line.size() && line[i] != '"'; ++i) {
				// A backslash that ends the line has nothing to escape and is kept as it is.
				if (line[i] == '\\' && i + 1 < line.size()) {
					const char e = line[++i];
					// Apart from t, n and r, an escaped character stands for itself, which covers
					// the quote and the backslash.
					token += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
				} else {
					token += line[i];
				}
			}
			++i;
		} else {
			// The first character is no space, semicolon or quote, so at least one is taken and
			// the outer loop moves on. A quote directly after a word starts a new token.
			while (i < line.size() && line[i] != ' ' && line[i] != ';' && line[i] != '"')
				token += line[i++];
		}
		// Pushed even when empty, so a quoted empty argument still counts as a token.
		tokens.push_back(token);
	}
	return tokens;
}

using Tokens = std::vector<std::string>;

// Every character from 128 up becomes a question mark, so a comparison of the result is exact for
// ASCII text only.
std::string Narrow(const StringW& text) {
	std::string out;
	for (I32 i = 0; i < text.GetLength(); ++i)
		out += char(text[i] < 128 ? text[i] : '?');
	return out;
}

// Builds a campaign of eleven mails: nine filed here through File and two, mail_ui_claim and
// mail_ui_ready, that the campaign starts with. Cards and lists the tests add belong to the rig's
// root, so the raw pointers are good while it keeps them.
struct MailClient : ::testing::Test {
	// Static, because the rig is a member and needs its options in the constructor's initializer
	// list, before SetUp runs.
	static test::SUIRigOptions Options() {
		test::SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		// The test of the list's announcements reads the playing sounds back from the mixer.
		options.m_bMixer = true;
		return options;
	}
	MailClient() : rig(Options()) {}
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartMailCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
		for (const char* id : {"mail_ui_note_a", "mail_ui_note_b", "mail_ui_never", "mail_ui_done", "mail_ui_lost",
				 "mail_ui_final", "mail_ui_option", "mail_ui_wordy", "mail_ui_stranger"})
			ASSERT_NE(File(id), nullptr) << id;
		// Read all but the first note and the end game; claim one, fail one.
		for (const char* id : {"mail_ui_claim", "mail_ui_ready", "mail_ui_note_b", "mail_ui_never", "mail_ui_done",
				 "mail_ui_lost", "mail_ui_option", "mail_ui_wordy", "mail_ui_stranger"})
			pSim->FindMail(id)->Read();
		// These two give the table of states its claimed and its failed mail: claiming leads to
		// the one and dismissing to the other. Both calls answer whether they worked, so a fixture
		// that does not allow them stops the set-up here.
		ASSERT_TRUE(pSim->FindMail("mail_ui_done")->Claim());
		ASSERT_TRUE(pSim->FindMail("mail_ui_lost")->Dismiss());
	}
	// Puts a mail into the mailbox by its id, links it to the simulation and lets it arrive. Null
	// means that the node did not come out as a mail, and SetUp then names the id.
	CSimMailRef* File(const char* id) {
		const DBRef record = pSim->GetCampaignNode().GetOrCreateChild("mailbox").CreateChild("sim_MailRef", id);
		// Tested before the cast below, which checks nothing itself.
		if (!IsKindOf(record.GetNode(), &CSimMailRef::s_ClassDesc))
			return nullptr;
		CSimMailRef* pMail = static_cast<CSimMailRef*>(record.GetNode());
		pMail->SetSimulation(pSim);
		pMail->Arrive();
		return pMail;
	}
	DBRef MailStyle() const { return CEngineGameApp::GetDBRef("/game.ui.styles.view_command.mail_client.view.mail"); }
	// A closed card (or open mail) on the rig's root at that width.
	UIMailItem* Card(const char* id, bool bOpen = false, float width = 600.0f) {
		UIMailItem* pItem = static_cast<UIMailItem*>(
			rig.Root().AddChild(new UIMailItem(nullptr, MailStyle(), String(id), bOpen), String(id), Rect()));
		// The width is what counts: the closed height is worked out from it and can come out above
		// the 80 given here.
		pItem->SetRect(Rect(0.0f, 0.0f, width, 80.0f));
		return pItem;
	}
	// Goes through the console as the game does and waits for the fades. Null if no station came
	// up or it is not the command center.
	UICommandCenter* Open() {
		rig.Console("ui_show_station headquarter");
		rig.RunFrames(kOpenFrames);
		IUIStationView* pView = rig.Gameplay().GetStationView();
		return pView && IsKindOf(pView, &UICommandCenter::s_ClassDesc) ? static_cast<UICommandCenter*>(pView) : nullptr;
	}
	static Vec2f Centre(const IUIItem& item) {
		// The frame is already relative to the parent, so false keeps the item's own position from
		// being added a second time.
		const Rect r = item.LocalToScreen(item.GetFrame(), false);
		return Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
	}
	std::vector<std::string> LinesStarting(const char* prefix) {
		std::vector<std::string> out;
		// rfind with position 0 can match only at the start of the line, so a prefix further in
		// does not count.
		for (const std::string& line : rig.CommandsRun())
			if (line.rfind(prefix, 0) == 0)
				out.push_back(line);
		return out;
	}

	CUIRig rig;
	CSimulation* pSim = nullptr;
};

TEST_F(MailClient, EachMailTakesTheFirstStateRuleThatHoldsWithItsBandsAndLook) {
	// One row for each mail: the state it must reach, whether it shows a status band and a reward
	// band, and the style its state names. Two mails can share a state and still differ in their
	// bands, as mail_ui_claim and mail_ui_option do.
	const struct {
		const char* id;
		EMailItemState state;
		bool bStatus, bRewards;
		const char* look;
	} cases[] = {
		{"mail_ui_final", MailEndgame, false, false, "endgame"},
		{"mail_ui_note_a", MailUnread, false, false, "unread"},
		{"mail_ui_note_b", MailRead, false, false, "read"},
		{"mail_ui_done", MailClaimed, true, true, "claimed"},
		{"mail_ui_lost", MailFailed, true, true, "failed"},
		{"mail_ui_claim", MailUnclaimable, false, true, "unclaimable"},
		{"mail_ui_never", MailUnclaimable, false, true, "unclaimable"},
		{"mail_ui_ready", MailClaimable, false, true, "claimable"},
		{"mail_ui_option", MailUnclaimable, true, true, "unclaimable"},
		// Samples only: no reward band.
		{"mail_ui_wordy", MailUnclaimable, false, false, "unclaimable"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.id);
		UIMailItem* pItem = Card(c.id);
		EXPECT_EQ(pItem->GetMailState(), c.state);
		EXPECT_STREQ(GetMailStateStyleName(pItem->GetMailState()), c.look);
		EXPECT_EQ(pItem->HasStatus(), c.bStatus);
		EXPECT_EQ(pItem->HasRewards(), c.bRewards);
		// The state's style name is also the key of the child node that holds its colors.
		const DBRef look = MailStyle().FindChild(c.look);
		EXPECT_EQ(pItem->GetClosedColor(), GetStyleColor(look, "col_bg_closed", Color4()));
	}
	// The state alone does not tell this mail from one whose requirements are merely unmet; both
	// are unclaimable.
	EXPECT_TRUE(Card("mail_ui_never")->IsImpossible());
	EXPECT_TRUE(Card("mail_ui_option")->IsDismissable());
	// This mail was dismissed in SetUp and has failed, so it cannot be dismissed again.
	EXPECT_FALSE(Card("mail_ui_lost")->IsDismissable());
	EXPECT_EQ(Card("mail_ui_final")->GetSender(), String("mail_from_command"));
	UIMailItem* pStranger = Card("mail_ui_stranger");
	// A sender that cannot be resolved leaves the name empty and the image invalid, and the card
	// is still made.
	EXPECT_TRUE(pStranger->GetSender().IsEmpty());
	EXPECT_FALSE(pStranger->GetSenderImage().IsValid());
	EXPECT_EQ(Card("mail_ui_option")->GetRoundsLeft(), 3);
	// A mail that left the mailbox keeps its last values.
	UIMailItem* pNote = Card("mail_ui_note_b");
	// Refresh answers false once the record is gone, and the state is then read from what the card
	// stored earlier.
	pSim->GetCampaignNode().FindChild("mailbox").RemoveChild("mail_ui_note_b");
	EXPECT_FALSE(pNote->Refresh());
	EXPECT_EQ(pNote->GetMailState(), MailRead);
}

TEST_F(MailClient, CardsGrowWithTheirObjectiveAndOpenMailsWithTheirBands) {
	CDrawBase* pDraw = GetUIAppHost()->GetUIDraw();
	ASSERT_NE(pDraw, nullptr);
	EXPECT_FLOAT_EQ(Card("mail_ui_note_a")->GetClosedRect().h, 80.0f);
	UIMailItem* pWordy = Card("mail_ui_wordy", false, 500.0f);
	// At a width of 500 the inner 484 give 0.46 * 484 = 222.64, rounded to 223, less 10 is 213;
	// the text cell below is then 500 - 16 - 213 - 20 = 251 wide.
	const float m = std::round(0.46f * (500.0f - 16.0f)) - 10.0f;
	const float cell = 500.0f - 16.0f - m - 20.0f;
	pDraw->SelectFont(11);
	// The height depends on the scale set on the draw object, so the first line is measured at
	// 0.95 and the wrapped objective at 0.8, to match the card.
	pDraw->m_fDrawScale = 0.95f;
	float text = float(pDraw->GetFontHeight(DRAW_SCALE));
	pDraw->m_fDrawScale = 0.8f;
	text += pDraw->GetTextHeightFlags(DRAW_SCALE, UILabelText(StringW(pWordy->GetObjective().GetText())).GetText(), cell);
	// The draw object is shared, so the scale goes back to 1 before anything else is measured with
	// it.
	pDraw->m_fDrawScale = 1.0f;
	// Makes sure that the text really needs more than the closed card's 80; otherwise the next
	// check would test the minimum and not the growth.
	ASSERT_GT(12.0f + std::ceil(text), 80.0f);
	EXPECT_FLOAT_EQ(pWordy->GetClosedRect().h, 12.0f + std::ceil(text));
	// The time-limit cell is the subject cell's last 40 pixels.
	EXPECT_EQ(Card("mail_ui_option", false, 500.0f)->GetStatusIconRect(), Rect(500.0f - 56.0f, 0.0f, 40.0f, 80.0f));

	// A status band adds 50 to the 92 of a plain mail, giving 142, and a reward band adds 42: the
	// first mail has neither, the second both and the third only the rewards.
	const struct {
		const char* id;
		float bands;
	} open[] = {{"mail_ui_note_b", 92.0f}, {"mail_ui_done", 142.0f + 42.0f}, {"mail_ui_ready", 92.0f + 42.0f}};
	for (const auto& c : open) {
		SCOPED_TRACE(c.id);
		UIMailItem* pItem = Card(c.id, true, 600.0f);
		SUIFont font;
		// Measured with the font of the mail's own state, as the body's height depends on it.
		font.ReadFromStyle(MailStyle().FindChild(GetMailStateStyleName(pItem->GetMailState())), "font_body", "medium");
		font.Apply(pDraw);
		pDraw->m_fDrawScale = 1.0f;
		// The body wraps at 600 - 72 = 528. The open height is this plus the bands plus 114, so
		// body + 206 for the plain mail.
		const float body = MeasureUILabelHeight(pDraw, pItem->GetBody(), 600.0f - 72.0f);
		EXPECT_FLOAT_EQ(pItem->GetOpenRect().h, body + c.bands + 114.0f);
	}
}

TEST_F(MailClient, TimeLimitsShowTheirRoundsUpToNineAndTheBodyTheUpperCasedTitleTwice) {
	// Icons exist for up to nine rounds; 10 and 400 fall back to the icon for 0.
	const struct {
		I32 rounds;
		SGenbox* icon;
	} limits[] = {{0, ICON_TIMELIMIT_0}, {1, ICON_TIMELIMIT_1}, {5, ICON_TIMELIMIT_5}, {9, ICON_TIMELIMIT_9},
		{10, ICON_TIMELIMIT_0}, {400, ICON_TIMELIMIT_0}};
	for (const auto& l : limits)
		EXPECT_EQ(GetTimeLimitIcon(l.rounds).GetBox(), l.icon) << l.rounds;

	pSim->GetCampaignNode().SetString("campaign_name", "wolf_red_0429");
	StringW title = GetUIAppHost()->GetCampaignTitle(String("wolf_red_0429"));
	// Without a real title the body check below would compare two copies of the placeholder and
	// prove nothing.
	ASSERT_NE(Narrow(title), "<INVALID NAME>");
	// Changes ASCII letters only. The body must carry the title in this form in both places.
	ToUpperAsciiW(title);
	const std::string upper = Narrow(title);
	EXPECT_EQ(Narrow(Card("mail_ui_note_b", true)->GetBody()), "Operation " + upper + " begins; " + upper + " ends well.");
}

TEST_F(MailClient, TapsReadOpenAndCloseMailAndTheButtonsCarryTheIdAsOneToken) {
	UICommandCenter* pView = Open();
	ASSERT_NE(pView, nullptr);
	UIMailClient* pClient = pView->GetMailClient();
	ASSERT_NE(pClient, nullptr);
	UIMailList* pList = pClient->GetList();
	ASSERT_NE(pList, nullptr);
	rig.RunFrames(10);

	// The unread note: "sim read" with its id, then it opens.
	UIMailItem* pNote = static_cast<UIMailItem*>(pList->FindChild(String("mail_ui_note_a")));
	ASSERT_NE(pNote, nullptr);
	// Emptied so that the lines counted below come from this tap alone.
	rig.CommandsRun().clear();
	const Vec2f at = Centre(*pNote);
	rig.Tap(at.x, at.y);
	rig.RunFrames(kOpenFrames);
	ASSERT_EQ(LinesStarting("sim read").size(), 1u);
	EXPECT_EQ(MailTokens(LinesStarting("sim read")[0]), (Tokens {"sim", "read", "mail_ui_note_a"}));
	EXPECT_TRUE(pSim->FindMail("mail_ui_note_a")->IsRead());
	EXPECT_EQ(pClient->GetSelectedEntry(), pNote);
	ASSERT_NE(pClient->GetView()->GetMail(), nullptr);
	EXPECT_TRUE(pClient->IsClaimHidden()) << "a plain message";
	// With the claim button hidden the mail takes the list's whole area; a mail that shows the
	// button gets the shorter view rectangle instead, as checked for the optional mission below.
	EXPECT_EQ(pClient->GetView()->GetFrame(), pClient->GetListRect());
	EXPECT_TRUE(pClient->GetBackButton()->IsEnabled());

	// Tapping the open mail closes it and the list comes back.
	const Vec2f open = Centre(*pClient->GetView()->GetMail());
	// A long mail has its centre below the visible part, so the height of the tap is capped at
	// 600.
	rig.Tap(open.x, std::min(open.y, 600.0f));
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(pClient->GetSelectedEntry(), nullptr);
	EXPECT_FALSE(pClient->GetBackButton()->IsEnabled());
	EXPECT_FLOAT_EQ(pList->GetAlpha(), 1.0f);

	// A read one opens without a line.
	rig.CommandsRun().clear();
	UIMailItem* pRead = static_cast<UIMailItem*>(pList->FindChild(String("mail_ui_note_b")));
	ASSERT_NE(pRead, nullptr);
	// Called directly instead of through a tap: the selection changes within the call, so no
	// frames are needed, and the mail was read in SetUp, so no line runs.
	pRead->OnActivate(UI_ACTIVATED_BY_TAP);
	EXPECT_TRUE(LinesStarting("sim read").empty());
	EXPECT_EQ(pClient->GetSelectedEntry(), pRead);
	pClient->ShowMail(nullptr);

	// The optional mission's dismiss button is named with the question.
	pClient->ShowMail(pList->FindChild(String("mail_ui_option")));
	rig.RunFrames(kOpenFrames);
	UIMailItem* pOption = pClient->GetView()->GetMail();
	ASSERT_NE(pOption, nullptr);
	ASSERT_NE(pOption->GetDismissButton(), nullptr);
	// The button's name is the console line it stands for. The first split gives the popup's five
	// arguments, and the fourth is itself a line, split again below.
	const Tokens popup = MailTokens(pOption->GetDismissButton()->GetName().GetText());
	ASSERT_EQ(popup.size(), 5u);
	EXPECT_EQ(popup[0], "popup_yes_no");
	EXPECT_EQ(popup[1], "Headquarter");
	EXPECT_EQ(popup[2], "Really dismiss mission?");
	EXPECT_EQ(MailTokens(popup[3]), (Tokens {"sim", "dismiss", "mail_ui_option", ";", "ui_refresh_mail"}));
	// The last argument is an empty quoted text, which still counts among the five.
	EXPECT_EQ(popup[4], "");
	// Its requirements fall short: a disabled claim button and the marks.
	EXPECT_FALSE(pClient->IsClaimHidden());
	EXPECT_EQ(pClient->GetView()->GetFrame(), pClient->GetViewRect());
	EXPECT_FALSE(pClient->GetClaimButton()->IsEnabled());
	UITopBar* pTop = rig.Gameplay().GetTopBar();
	ASSERT_NE(pTop, nullptr);
	// The top bar marks what the mail asks for: 5000 of resource 0, none of resource 3, and some
	// time.
	EXPECT_EQ(pTop->GetRequiredResource(0), 5000);
	EXPECT_EQ(pTop->GetRequiredResource(3), 0);
	EXPECT_GT(pTop->GetRequiredTime(), 0.0f);
	pClient->ShowMail(nullptr);

	// The claimable mail's claim button asks the complete-task popup.
	pClient->ShowMail(pList->FindChild(String("mail_ui_ready")));
	rig.RunFrames(kOpenFrames);
	EXPECT_TRUE(pClient->GetClaimButton()->IsEnabled());
	rig.CommandsRun().clear();
	// The event is handed to the client directly; 1 is its answer for an event it handled.
	EXPECT_EQ(pClient->OnCtrlEvent(pClient->GetClaimButton(), 0), 1);
	ASSERT_EQ(LinesStarting("popup_complete_task").size(), 1u);
	const Tokens claim = MailTokens(LinesStarting("popup_complete_task")[0]);
	ASSERT_EQ(claim.size(), 3u);
	EXPECT_EQ(claim[1], "mail_ui_ready");
	EXPECT_EQ(MailTokens(claim[2]),
		(Tokens {"sim", "claim", "mail_ui_ready", ";", "ui_refresh_mail", ";", "ui_refresh_station"}));
	EXPECT_FALSE(pSim->FindMail("mail_ui_ready")->IsSucceeded()) << "only the popup's confirmation claims";
	// Confirming runs the claim; the refresh closes the mail.
	rig.Console(claim[2].c_str());
	rig.RunFrames(kOpenFrames);
	EXPECT_TRUE(pSim->FindMail("mail_ui_ready")->IsSucceeded());
	EXPECT_EQ(pClient->GetSelectedEntry(), nullptr);
	EXPECT_EQ(static_cast<UIMailItem*>(pList->FindChild(String("mail_ui_ready")))->GetMailState(), MailClaimed);
}

TEST_F(MailClient, IdsThatAreNoPlainNamesStayOneTokenAndNeverReachTheCampaignsOtherNodes) {
	// Ids with characters that mean something to the console or to node paths: a quote and a
	// semicolon, a dot, and slashes.
	for (const char* id : {"evil\"; sim claim x", "a.b", "../up", "x/y"}) {
		SCOPED_TRACE(id);
		EXPECT_FALSE(UIMailList::IsPlainMailId(String(id)));
		// An unescaped quote in the first id would end its argument early and give more than three
		// tokens.
		EXPECT_EQ(MailTokens(UIMailClient::MakeClaimLine(String(id)).GetText()).size(), 3u);
		// The id sits in a line within a line, so it is escaped twice; two splits must give back
		// exactly the same text.
		EXPECT_EQ(MailTokens(MailTokens(UIMailClient::MakeClaimLine(String(id)).GetText())[2])[2], id);
		const Tokens popup = MailTokens(UIMailItem::MakeDismissLine(String(id)).GetText());
		ASSERT_EQ(popup.size(), 5u);
		// The same double escaping for the dismiss line, whose inner command is the popup's fourth
		// token.
		EXPECT_EQ(MailTokens(popup[3])[2], id);
	}
	for (const char* id : {"mail_ui_ready", "Mail-7_x"})
		EXPECT_TRUE(UIMailList::IsPlainMailId(String(id)));

	const DBRef mailbox = pSim->GetCampaignNode().FindChild("mailbox");
	// Written to the mailbox directly, so the list meets an id that IsPlainMailId refuses.
	mailbox.CreateChild("sim_MailRef", "a.b");
	const DBRef readMails = pSim->GetUINode().GetOrCreateChild("read_mails");
	// Adding the list is enough to make it build its cards and note the mails it has shown under
	// read_mails.
	UIMailList* pList = static_cast<UIMailList*>(rig.Root().AddChild(new UIMailList(nullptr, DBRef()), String("list"), Rect()));
	EXPECT_NE(pList->FindChild(String("a.b")), nullptr);
	// The mail gets its card but no note: a dot in the key could be taken for a path and leave a
	// node named a here. Plain ids are noted as usual.
	EXPECT_FALSE(readMails.FindChild("a").IsValid());
	EXPECT_FALSE(readMails.GetBool("a.b", false));
	EXPECT_TRUE(readMails.GetBool("mail_ui_ready", false));
}

TEST_F(MailClient, TheListSortsByWhatNeedsThePlayerAnnouncesNewMailOnceAndStacksItsCards) {
	rig.CommandsRun().clear();
	UIMailList* pList = static_cast<UIMailList*>(rig.Root().AddChild(
		new UIMailList(nullptr, CEngineGameApp::GetDBRef("/game.ui.styles.view_command.mail_client.view")), String("list"),
		Rect()));
	// Adding the list runs this line once, not once for each card.
	EXPECT_EQ(std::count(rig.CommandsRun().begin(), rig.CommandsRun().end(), "ui_refresh_mail_stats"), 1);
	EXPECT_TRUE(pList->GetNewMailSound().IsValid());

	std::vector<std::string> order;
	std::vector<I32> weights;
	for (UI32 i = 0; i < pList->GetChildCount(); ++i) {
		UIMailItem* pCard = static_cast<UIMailItem*>(pList->GetChild(i));
		order.push_back(pCard->GetName().GetText());
		weights.push_back(GetMailStateWeight(pCard->GetMailState()));
		// Only cards that want the player's attention hop, each 1/12 s after the place above it:
		// the claimable one at index 2 starts its timer at 1 + 2/12, about 1.17.
		const bool bHops = pCard->GetMailState() == MailUnread || pCard->GetMailState() == MailClaimable;
		EXPECT_FLOAT_EQ(pCard->GetBounceTimer(), bHops ? 1.0f + float(i) / 12.0f : 0.0f) << i;
		EXPECT_FLOAT_EQ(pCard->GetBlinkTimer(), 1.0f) << "every mail is new";
	}
	// The nine mails filed in SetUp and the campaign's own two.
	ASSERT_EQ(order.size(), 11u);
	// Sorted when read backwards, so the weights never rise from the top of the list to its
	// bottom.
	EXPECT_TRUE(std::is_sorted(weights.rbegin(), weights.rend()));
	EXPECT_EQ(order[0], "mail_ui_final");
	EXPECT_EQ(order[1], "mail_ui_note_a");
	EXPECT_EQ(order[2], "mail_ui_ready");
	// Equal states: new cards come first in reverse mailbox order.
	EXPECT_EQ(order[3], "mail_ui_wordy");
	EXPECT_EQ(order[4], "mail_ui_option");
	EXPECT_EQ(order[5], "mail_ui_never");
	EXPECT_EQ(order[6], "mail_ui_claim");

	// Eleven new mails, one sound.
	rig.RunFrame();
	const std::vector<std::string> sounds = rig.PlayingSounds();
	EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kNewMailSound), 1);

	// Cards stand 2 pixels apart from the content's top.
	const Rect area = pList->GetContentArea();
	float y = area.y;
	for (UI32 i = 0; i < pList->GetChildCount(); ++i) {
		EXPECT_FLOAT_EQ(pList->GetChild(i)->GetFrame().y, y) << i;
		// A card of 80 puts the next one 82 further down; taller cards push the rest down by their
		// own height.
		y += pList->GetChild(i)->GetFrame().h + 2.0f;
	}

	// Another list of the same campaign: nothing is new any more.
	rig.RunFrames(60);
	// The first sound may still be playing, so the second list is judged by whether the count
	// grew, not by silence.
	const std::vector<std::string> before = rig.PlayingSounds();
	UIMailList* pAgain = static_cast<UIMailList*>(rig.Root().AddChild(
		new UIMailList(nullptr, CEngineGameApp::GetDBRef("/game.ui.styles.view_command.mail_client.view")), String("again"),
		Rect()));
	// The first list noted these mails as seen in the campaign, so the second finds none to blink
	// for.
	for (UI32 i = 0; i < pAgain->GetChildCount(); ++i)
		EXPECT_FLOAT_EQ(static_cast<UIMailItem*>(pAgain->GetChild(i))->GetBlinkTimer(), 0.0f);
	rig.RunFrame();
	const std::vector<std::string> later = rig.PlayingSounds();
	EXPECT_LE(std::count(later.begin(), later.end(), kNewMailSound), std::count(before.begin(), before.end(), kNewMailSound));

	// An empty mailbox still counts the mail.
	pSim->GetCampaignNode().FindChild("mailbox").RemoveChildren(nullptr);
	rig.CommandsRun().clear();
	UIMailList* pEmpty = static_cast<UIMailList*>(rig.Root().AddChild(new UIMailList(nullptr, DBRef()), String("empty"), Rect()));
	EXPECT_EQ(pEmpty->GetChildCount(), 0u);
	EXPECT_EQ(std::count(rig.CommandsRun().begin(), rig.CommandsRun().end(), "ui_refresh_mail_stats"), 1);
}

TEST_F(MailClient, TheClientLaysOutItsPartsFadesBetweenListAndMailAndKeepsTheScroll) {
	UIMailClient* pClient = static_cast<UIMailClient*>(rig.Root().AddChild(
		new UIMailClient(nullptr, rig.Gameplay().GetTopBar(), CEngineGameApp::GetDBRef("/game.ui.styles.view_command.mail_client")),
		String("client"), Rect(0.0f, 0.0f, 700.0f, 640.0f)));
	// Lays out the parts for the frame given above. The header takes 64, the list the other 576,
	// and the view ends at 546, 8 above the claim button, which fills 554 to 640.
	pClient->OnResize(pClient->GetFrame());
	EXPECT_EQ(pClient->GetBackButton()->GetFrame(), Rect(0.0f, 0.0f, 80.0f, 64.0f));
	EXPECT_EQ(pClient->GetTitle()->GetFrame(), Rect(190.0f, 39.0f, 400.0f, 25.0f));
	EXPECT_EQ(pClient->GetList()->GetFrame(), Rect(0.0f, 64.0f, 700.0f, 576.0f));
	EXPECT_EQ(pClient->GetViewRect(), Rect(0.0f, 64.0f, 700.0f, 482.0f));
	EXPECT_EQ(pClient->GetClaimButton()->GetFrame(), Rect(0.0f, 554.0f, 700.0f, 86.0f));
	rig.RunFrame();
	EXPECT_FALSE(pClient->GetBackButton()->IsEnabled());

	// The cross-fade takes a quarter of a second.
	pClient->ShowMail(pClient->GetList()->FindChild(String("mail_ui_option")));
	// 14 frames are 0.233 s, just short of the quarter second, and two more make 0.267 s. The
	// check skips the fifteenth frame, where rounding would decide.
	for (int i = 0; i < 14; ++i)
		rig.RunFrame();
	EXPECT_GT(pClient->GetList()->GetAlpha(), 0.0f);
	rig.RunFrames(2);
	EXPECT_FLOAT_EQ(pClient->GetList()->GetAlpha(), 0.0f);
	EXPECT_FLOAT_EQ(pClient->GetView()->GetAlpha(), 1.0f);
	// Unmet requirements: disabled, with the progress, and the marks.
	UIClaimButtonCtrl* pClaim = pClient->GetClaimButton();
	EXPECT_FALSE(pClaim->IsEnabled());
	UI32 met = 0, needed = 0;
	pSim->FindMail("mail_ui_option")->GetClaimProgress(met, needed);
	// More than one requirement, so that there is a progress worth showing.
	ASSERT_GT(needed, 1u);
	const std::string suffix = " (" + std::to_string(met) + "/" + std::to_string(needed) + ")";
	const std::string shown = Narrow(pClaim->GetShownLabel());
	// Keeps the start of the substring below from going under zero; only the end of the label is
	// compared, so its wording may change.
	ASSERT_GT(shown.size(), suffix.size());
	EXPECT_EQ(shown.substr(shown.size() - suffix.size()), suffix);
	UITopBar* pTop = rig.Gameplay().GetTopBar();
	EXPECT_EQ(pTop->GetRequiredResource(0), 5000);
	EXPECT_FLOAT_EQ(pTop->GetRequiredTime(), 0.1f);
	// Goes from one mail straight to another without closing the first; a single frame is enough
	// to replace the marks.
	pClient->ShowMail(pClient->GetList()->FindChild(String("mail_ui_claim")));
	rig.RunFrame();
	EXPECT_EQ(pTop->GetRequiredResource(0), 100);
	EXPECT_EQ(pTop->GetRequiredResource(3), 5);

	// The same mail again keeps the open item and its scroll.
	UIMailItem* pShown = pClient->GetView()->GetMail();
	pClient->GetView()->GetScrollState().m_Scroller.SetPosition(12.0f, true);
	// Read back instead of taken as 12, so a limit the scroller may apply does not matter.
	const float position = pClient->GetView()->GetScrollState().m_Scroller.GetPosition();
	pClient->GetView()->ShowMail(pClient->GetList()->FindChild(String("mail_ui_claim")));
	// The same pointer: showing the same mail again builds no new item, which would also lose the
	// scroll.
	EXPECT_EQ(pClient->GetView()->GetMail(), pShown);
	EXPECT_FLOAT_EQ(pClient->GetView()->GetScrollState().m_Scroller.GetPosition(), position);
	// A short mail is stretched to the view's height.
	EXPECT_GE(pShown->GetFrame().h, pClient->GetView()->GetContentArea().h);

	// A claimed mail: the claimed look, disabled, and no marks.
	pClient->ShowMail(nullptr);
	pClient->ShowMail(pClient->GetList()->FindChild(String("mail_ui_done")));
	// Zeroed by hand, so the check after the frames shows that a claimed mail sets no marks of its
	// own.
	pTop->ShowRequiredResources(0, 0, 0, 0, 0.0f);
	rig.RunFrames(20);
	EXPECT_TRUE(pClaim->IsClaimed());
	EXPECT_FALSE(pClaim->IsEnabled());
	EXPECT_FLOAT_EQ(pTop->GetRequiredTime(), 0.0f);

	// An impossible mission hides the button and takes the list's frame.
	pClient->ShowMail(pClient->GetList()->FindChild(String("mail_ui_never")));
	// Twenty frames outlast the fade, so the button's alpha has reached zero and not merely begun
	// to fall.
	rig.RunFrames(20);
	EXPECT_TRUE(pClient->IsClaimHidden());
	EXPECT_FLOAT_EQ(pClaim->GetAlpha(), 0.0f);
	EXPECT_EQ(pClient->GetView()->GetFrame(), pClient->GetListRect());
	// The back button does the same as ShowMail with null: the selection is gone when the call
	// returns.
	EXPECT_EQ(pClient->OnCtrlEvent(pClient->GetBackButton(), 0), 1);
	EXPECT_EQ(pClient->GetSelectedEntry(), nullptr);
}

} // namespace mail_client_test
