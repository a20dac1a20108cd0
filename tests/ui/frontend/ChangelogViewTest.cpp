// The change log: which language ids take part and in what order, the text
// built from them over a fixture language (empty texts left out), a
// language without entries, the message as high as its wrapped text, and
// "show_changelog" on the title.
#include "engine/draw/locale/LocaleManager.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/frontend/UIChangelogView.h"
#include "game/ui/frontend/UITitleView.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

// Flattens the text to plain chars so it can be compared with a literal: units from 0x80 up become
// '?', while line breaks pass through and can be checked.
std::string ChangelogText(const StringW& w) {
	std::string s;
	for (I32 i = 0; i < w.GetLength(); ++i)
		s += w[i] < 0x80 ? char(w[i]) : '?';
	return s;
}

// A language of the rig's fixtures, current while it lives.
class CFixtureLanguage {
public:
	// Builds a language list in a database of its own, with the single entry "xx" naming the
	// fixture file, then makes its manager the current one. The manager is installed even when
	// loading failed, so a test must check m_bReady before it relies on any text.
	CFixtureLanguage(CUIRig& rig, const char* file) : m_Rig(rig) {
		const DBRef list = m_Db.GetRoot().CreateChild("node", "language");
		DBRef node = list.CreateChild("node", "xx");
		node.SetString("file", (std::string("ui_fixtures/") + file).c_str());
		node.SetString("name", "Fixture");
		m_bReady = m_Manager.Init(list, DBRef()) && m_Manager.SetLanguage(String("xx"), true);
		CLocaleManager::Install(&m_Manager);
	}
	// Puts the application's manager back before the members are destroyed, so the installed one
	// never dangles. The rig must outlive this object.
	~CFixtureLanguage() { CLocaleManager::Install(&m_Rig.App().GetLocaleManager()); }
	bool m_bReady = false;

private:
	CUIRig& m_Rig;
	CDatabase m_Db;
	CLocaleManager m_Manager;
};

UIChangelogView* OpenChangelog(CUIRig& rig) {
	UIChangelogView* pView = ShowChildView<UIChangelogView>(&rig.Root(), String("changelog_view"), true, String());
	rig.RunFrame();
	return pView;
}

// Null when the view has no scroll view, no child "msg", or one of another class, so callers
// assert on it before use.
UIStaticTextCtrl* Message(UIChangelogView* pView) {
	IUIItem* pItem = pView->GetScrollView() ? pView->GetScrollView()->FindChild(String("msg")) : nullptr;
	return pItem && IsKindOf(pItem, &UIStaticTextCtrl::s_ClassDesc) ? static_cast<UIStaticTextCtrl*>(pItem) : nullptr;
}

} // namespace

TEST(ChangelogView, IdsTakePartByTheirPrefixNewestFirst) {
	TArray<String> ids;
	for (const char* id : {"ui_changelog_msg_009", "ui_changelog_msg_010", "ui_changelog_msg", "UI_CHANGELOG_MSG_x",
			 "ui_changelog_ms", "ui_changelog_msg_empty", "ui_other", "ui_changelog_msg_9", "ui_changelog_msg_10"})
		ids.Add(String(id));
	// The order is descending by character, not by number: 'e' sorts above '9', and '9' above '1',
	// so msg_9 comes before msg_10. The bare prefix follows its longer forms. The prefix matches
	// in either case, but 'U' sorts below 'u', which puts the upper-case id last.
	const TArray<String> chosen = SelectChangelogIds(ids);
	std::vector<std::string> order;
	for (UI32 i = 0; i < chosen.GetCount(); ++i)
		order.push_back(chosen[i].GetText());
	EXPECT_EQ(order, (std::vector<std::string> {"ui_changelog_msg_empty", "ui_changelog_msg_9", "ui_changelog_msg_10",
						 "ui_changelog_msg_010", "ui_changelog_msg_009", "ui_changelog_msg", "UI_CHANGELOG_MSG_x"}));
}

TEST(ChangelogView, TheTextJoinsTheLanguagesEntriesAndTheMessageFitsIt) {
	SUIRigOptions options;
	options.m_iWidth = 2048;
	options.m_iHeight = 1536;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	{
		CFixtureLanguage language(rig, "ui_changelog_lang.hxx");
		ASSERT_TRUE(language.m_bReady);
		UIChangelogView* pView = OpenChangelog(rig);
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(pView->GetLayer(), 5);
		EXPECT_EQ(pView->GetFrame().w, 820.0f);
		EXPECT_EQ(pView->GetFrame().h, 640.0f);
		UIStaticTextCtrl* pText = Message(pView);
		ASSERT_NE(pText, nullptr);
		// A blank line stands between entries, with none after the last.
		EXPECT_EQ(ChangelogText(pText->GetLabel()), "Ten\n\nNine\n\nBare\n\nShouting");
		EXPECT_EQ(pText->GetFrame().y, 8.0f);
		// The measured height is rounded up to a whole unit, so 100.2 would give a frame of 101
		// and the last row keeps its room.
		const float height = std::ceil(pText->MeasureText(rig.App().GetUIDraw()).y);
		EXPECT_EQ(pText->GetFrame().h, height);
		EXPECT_GT(height, 0.0f);
		// The view closes while its language is still installed, before the next block opens one
		// under the same name.
		pView->BeginClose(true);
		rig.RunFrames(60);
	}
	{
		CFixtureLanguage language(rig, "ui_plain_lang.hxx");
		ASSERT_TRUE(language.m_bReady);
		UIChangelogView* pView = OpenChangelog(rig);
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(std::string(pView->GetTitleKey().GetText()), "ui_changelog_title");
		ASSERT_NE(Message(pView), nullptr);
		// Without entries the message control still exists, with an empty label.
		EXPECT_TRUE(Message(pView)->GetLabel().IsEmpty());
	}
}

TEST(ChangelogView, TheTitleOpensItAboveItsMenu) {
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	rig->Console("show_changelog");
	rig->RunFrames(2);
	IUIItem* pItem = rig->Root().FindChild(String("changelog_view"));
	ASSERT_NE(pItem, nullptr);
	ASSERT_TRUE(IsKindOf(pItem, &UIChangelogView::s_ClassDesc));
	UIChangelogView* pView = static_cast<UIChangelogView*>(pItem);
	EXPECT_EQ(pView->GetLayer(), 5);
	EXPECT_NE(rig->Root().FindChild(String("title_view")), nullptr);
	// The game's own entries, newest first.
	ASSERT_NE(Message(pView), nullptr);
	const std::string text = ChangelogText(Message(pView)->GetLabel());
	// Searching backwards from position 0 can match only at the start, so this tests the prefix
	// and leaves later entries free to change.
	EXPECT_EQ(text.rfind("New campaigns are named", 0), 0u) << text;
}
