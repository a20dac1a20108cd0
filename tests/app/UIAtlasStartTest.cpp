// The start-up on the built content binds every UI atlas handle: the
// loading plate's boxes and the atlas pages' together hold every name once,
// found through the application's first 2D batcher.
#include "game/app/App.h"
#include "game/app/states/AppStateInit.h"
#include "game/draw/UIAtlasHandles.h"
#include "tests/app/states/StateTestPlatform.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <span>

namespace vorn {
namespace {

// The binder's own list of names and handles.
const std::span<const SUIAtlasHandle> kHandles = GetUIAtlasHandles();

TEST(UIAtlasStart, AfterTheStartUpEveryHandlePointsAtItsBoxInTheFirstBatcher) {
	CStateTestPlatform platform(false, test::BuildFolder() + "content");
	{
		CApp app;
		ASSERT_TRUE(app.Init());
		const auto* pInit = static_cast<const CAppStateInit*>(app.GetStateMachine().FindState("INIT"));
		ASSERT_NE(pInit, nullptr);
		for (int i = 0; i < 1000 && pInit->GetStep() != CAppStateInit::STEP_DONE; ++i)
			RunFrame(app);
		ASSERT_EQ(pInit->GetStep(), UI32(CAppStateInit::STEP_DONE));
		const CDraw2D* pDraw = app.GetDraw2D(0);
		for (const SUIAtlasHandle& h : kHandles) {
			ASSERT_NE(*h.ppHandle, nullptr) << h.pszName;
			EXPECT_EQ(*h.ppHandle, pDraw->FindGenbox(h.pszName).Get()) << h.pszName;
		}
		// The loading screens' boxes stay on the loading plate, loaded
		// first; the atlas holds the rest, the card at the size the card
		// stack lays out by.
		EXPECT_NE(LOGO_QUARRELHOUNDS->m_pPlate, VIGNETTE->m_pPlate);
		EXPECT_EQ(LIGHTBLOB->m_pPlate, LOGO_QUARRELHOUNDS->m_pPlate);
		EXPECT_EQ(ACTIVE_CARD_BG->m_pPlate, VIGNETTE->m_pPlate);
		EXPECT_EQ(ACTIVE_CARD_BG->GetWidth(), 280u);
		EXPECT_EQ(ACTIVE_CARD_BG->GetHeight(), 400u);
	}
	// The boxes went with the application.
	BindUIAtlasHandles(nullptr);
}

} // namespace
} // namespace vorn
