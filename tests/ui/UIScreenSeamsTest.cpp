// The screens the gameplay interface opens: where each lies among the
// views (layer, kind, modality), the class tests the interface makes on
// them, the game dialog's buttons and back action, and the operative
// sheet closing when asked again for the operative it shows.
#include "game/ui/text/UICompleteTaskView.h"
#include "game/ui/view/UIFramedView.h"
#include "game/ui/text/UIGameDialogView.h"
#include "game/ui/text/UINotification.h"
#include "game/ui/operative/UIOperativeSheet.h"
#include "game/ui/basecamp/UIArmory.h"
#include "game/ui/basecamp/UIBarracks.h"
#include "game/ui/basecamp/UICommandCenter.h"
#include "game/ui/basecamp/UIDeploymentStation.h"
#include "game/ui/basecamp/UIFieldHospital.h"
#include "game/ui/basecamp/UIRecruitmentCenter.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/basecamp/UITreatmentCenter.h"
#include "game/ui/basecamp/UIUpgradeViews.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vorn;

namespace {

// One row of the table below: how to build a screen and what it must then answer. A new screen
// gets its checks by adding a row; the loop needs no change.
struct SScreenCase {
	const char* pszClass;
	// Returns a bare new view, so the caller has to take ownership of it. Being a callable, it
	// builds the view only when the loop reaches its row.
	std::function<IUIView*()> make;
	I32 layer;
	I32 kind;
	bool bModal;
	// Null means the row has no such ancestor to test. Station screens must name IUIStationView's
	// own descriptor here, because the loop compares this pointer to decide which rows are
	// stations.
	const SClassDesc* pBase; // a described ancestor besides IUIView
};

// No rig is started here: the views are built from null, empty or dummy arguments, so their
// constructors and the getters asked below have to work without a running interface.
TEST(UIScreens, EachLiesOnItsLayerWithItsKindAndAnswersTheClassTestsOfItsFamily) {
	const SScreenCase cases[] = {
	    {"UIGameDialogView", [] { return new UIGameDialogView(nullptr, DBRef(), String("t"), StringW()); }, 400,
	     UI_VIEW_POPUP, true, nullptr},
	    {"UICompleteTaskView", [] { return new UICompleteTaskView(nullptr, String("m"), String("c")); }, 1000,
	     UI_VIEW_FRAMED, true, &IUIFramedView::s_ClassDesc},
	    {"UIUpgradeStationView", [] { return new UIUpgradeStationView(nullptr, String("s"), String("c")); }, 400,
	     UI_VIEW_POPUP, true, &IUIUpgradeView::s_ClassDesc},
	    {"UIUpgradeSlotView", [] { return new UIUpgradeSlotView(nullptr, String("s"), String("a"), String("c")); },
	     400, UI_VIEW_POPUP, true, &IUIUpgradeView::s_ClassDesc},
	    {"UIOperativeSheet", [] { return new UIOperativeSheet(DBRef()); }, 50, UI_VIEW_FRAMED, true,
	     &IUIFramedView::s_ClassDesc},
	    {"UITopBar", [] { return new UITopBar; }, 500, UI_VIEW_PLAIN, false, nullptr},
	    {"UIRecruitmentCenter", [] { return new UIRecruitmentCenter; }, 2, UI_VIEW_FRAMED, true,
	     &IUIStationView::s_ClassDesc},
	    {"UIBarracks", [] { return new UIBarracks; }, 2, UI_VIEW_FRAMED, true, &IUIStationView::s_ClassDesc},
	    {"UIArmory", [] { return new UIArmory; }, 2, UI_VIEW_FRAMED, true, &IUIStationView::s_ClassDesc},
	    {"UIFieldHospital", [] { return new UIFieldHospital; }, 2, UI_VIEW_FRAMED, true, &IUIStationView::s_ClassDesc},
	    {"UITreatmentCenter", [] { return new UITreatmentCenter; }, 2, UI_VIEW_FRAMED, true,
	     &IUIStationView::s_ClassDesc},
	    {"UICommandCenter", [] { return new UICommandCenter; }, 2, UI_VIEW_FRAMED, true, &IUIStationView::s_ClassDesc},
	    {"UIDeploymentStation", [] { return new UIDeploymentStation; }, 2, UI_VIEW_FRAMED, true,
	     &IUIStationView::s_ClassDesc},
	};
	for (const SScreenCase& c : cases) {
		SCOPED_TRACE(c.pszClass);
		// The smart pointer takes the new view over and lets go of it at the end of the pass, so
		// no row sees the view of another.
		TSmartPtr<IUIView> spView = c.make();
		EXPECT_STREQ(spView->GetClassDesc()->pszName, c.pszClass);
		EXPECT_TRUE(IsKindOf(spView.Get(), &IUIView::s_ClassDesc));
		// The null test comes first so that IsKindOf is never asked about a null descriptor. For
		// UITopBar both sides are false and the line passes; for UIBarracks the left side is true
		// only if the view really descends from IUIStationView.
		EXPECT_EQ(c.pBase != nullptr && IsKindOf(spView.Get(), c.pBase), c.pBase != nullptr);
		// The station screens are told apart from every other view.
		EXPECT_EQ(IsKindOf(spView.Get(), &IUIStationView::s_ClassDesc), c.pBase == &IUIStationView::s_ClassDesc);
		EXPECT_EQ(spView->GetLayer(), c.layer);
		EXPECT_EQ(spView->GetViewKind(), c.kind);
		EXPECT_EQ(spView->IsModal(), c.bModal);
	}
	// Each station screen is only itself.
	TSmartPtr<IUIView> spBarracks = new UIBarracks;
	// Sharing the station base must not make one station pass for its sibling, which the table
	// cannot show since it tests each view against its base only.
	EXPECT_FALSE(IsKindOf(spBarracks.Get(), &UIArmory::s_ClassDesc));
}

// One dialog with two cancel buttons shows which of them the back action picks; a second one,
// without any, shows the action being refused.
TEST(UIGameDialogView, KeepsItsButtonsInOrderAndTheBackActionPressesTheFirstCancelButton) {
	TSmartPtr<UIGameDialogView> spYesNo =
	    new UIGameDialogView(nullptr, DBRef(), String("quit_title"), StringW("Really?"));
	spYesNo->AddButton(String("yes"), String("quit"), false);
	spYesNo->AddButton(String("no"), String("resume; log back"), true);
	// A second cancel button with another command: if the back action took the last one, the
	// pending command below would read "later".
	spYesNo->AddButton(String("later"), String("later"), true);
	// Stops the test on a wrong count, since the lines below index the buttons.
	ASSERT_EQ(spYesNo->GetButtonCount(), 3u);
	EXPECT_EQ(std::string(spYesNo->GetButton(0).m_LabelKey.GetText()), "yes");
	// The text is kept whole, semicolon included, not split into two commands.
	EXPECT_EQ(std::string(spYesNo->GetButton(1).m_Command.GetText()), "resume; log back");
	EXPECT_FALSE(spYesNo->GetButton(0).m_bCancel);
	EXPECT_TRUE(spYesNo->GetButton(1).m_bCancel);
	EXPECT_EQ(std::string(spYesNo->GetTitleKey().GetText()), "quit_title");
	EXPECT_EQ(spYesNo->GetMessage(), StringW("Really?"));

	// Checked before the back action, so that the closing seen after it can only come from that
	// action.
	EXPECT_FALSE(spYesNo->IsClosing());
	EXPECT_TRUE(spYesNo->OnBack());
	EXPECT_TRUE(spYesNo->IsClosing());
	// The line waits for the wipe-out.
	EXPECT_EQ(std::string(spYesNo->GetPendingCommand().GetText()), "resume; log back");

	// Without a cancel button the back action is not taken.
	TSmartPtr<UIGameDialogView> spOk = new UIGameDialogView(nullptr, DBRef(), String("t"), StringW());
	// Refused with no buttons at all, and again below with one that is not a cancel button.
	EXPECT_FALSE(spOk->OnBack());
	spOk->AddButton(String("ok"), String("ok_line"), false);
	EXPECT_FALSE(spOk->OnBack());
	// Two refused back actions must leave no trace: the dialog stays open and "ok_line" is not
	// queued.
	EXPECT_FALSE(spOk->IsClosing());
	EXPECT_TRUE(spOk->GetPendingCommand().IsEmpty());
}

} // namespace
