// The start-up on the built content binds every UI atlas handle: the
// loading plate's boxes and the atlas pages' together hold every name once,
// found through the application's first 2D batcher. The effects' plate holds
// every effects handle's box, and the start-up shows no message. Every
// item's icon and required sign names a box or a picture.
#include "engine/core/io/FileDevice.h"
#include "game/app/App.h"
#include "game/app/states/AppStateInit.h"
#include "game/draw/FrontEndBoxes.h"
#include "game/draw/UIAtlasHandles.h"
#include "tests/app/states/StateTestPlatform.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace vorn {
namespace {

// The binder's own list of names and handles.
const std::span<const SUIAtlasHandle> kHandles = GetUIAtlasHandles();

// Runs the application's start-up through its INIT state's last step.
void StartUp(CApp& app) {
	ASSERT_TRUE(app.Init());
	const auto* pInit = static_cast<const CAppStateInit*>(app.GetStateMachine().FindState("INIT"));
	ASSERT_NE(pInit, nullptr);
	for (int i = 0; i < 1000 && pInit->GetStep() != CAppStateInit::STEP_DONE; ++i)
		RunFrame(app);
	ASSERT_EQ(pInit->GetStep(), UI32(CAppStateInit::STEP_DONE));
}

TEST(UIAtlasStart, AfterTheStartUpEveryHandlePointsAtItsBoxInTheFirstBatcher) {
	CStateTestPlatform platform(false, test::BuildFolder() + "content");
	{
		CApp app;
		ASSERT_NO_FATAL_FAILURE(StartUp(app));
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
		EXPECT_EQ(ACTIVE_CARD_BG->GetWidth(), 232u);
		EXPECT_EQ(ACTIVE_CARD_BG->GetHeight(), 400u);
		const auto fxNames = GetFXAtlasNames();
		for (UI32 i = 0; i < FX_ATLAS_HANDLE_COUNT; ++i) {
			ASSERT_NE(GetFXAtlasHandle(i), nullptr) << fxNames[i];
			EXPECT_EQ(GetFXAtlasHandle(i), pDraw->FindGenbox(fxNames[i]).Get()) << fxNames[i];
		}
		EXPECT_TRUE(platform.m_aMessages.empty()) << platform.m_aMessages.front();
	}
	// The boxes went with the application.
	BindUIAtlasHandles(nullptr);
	BindFXAtlasBoxes(nullptr);
}

// An item's icon and the sign a supply option or destination shows for it
// are looked up by name, first among the atlas boxes, then as a picture; a
// name that is neither draws nothing where the player needs to see what the
// option will take.
TEST(UIAtlasStart, EveryItemsIconAndRequiredSignNameABoxOrAPicture) {
	CStateTestPlatform platform(false, test::BuildFolder() + "content");
	{
		CApp app;
		ASSERT_NO_FATAL_FAILURE(StartUp(app));
		const CDraw2D* pDraw = app.GetDraw2D(0);
		const DBRef items = app.GetDatabase()->GetRoot().ResolvePath("/game.sim.world_map.items");
		ASSERT_GT(items.GetChildCount(), 0);
		const String none;
		UI32 signs = 0;
		for (I32 i = 0; i < items.GetChildCount(); ++i) {
			const DBRef item = items.GetChild(i);
			for (const char* key : {"icon", "required_icon"}) {
				const String& name = item.GetString(key, none);
				if (name.IsEmpty())
					continue;
				signs += key[0] == 'r';
				const std::string picture = std::string("frontend/splash/") + name.GetText() + ".png";
				EXPECT_TRUE(pDraw->FindGenbox(name.GetText()).Get() != nullptr ||
							platform.GetFileDevice()->Exists(picture.c_str(), 0))
					<< item.GetName().GetText() << " " << key << " " << name.GetText();
			}
		}
		EXPECT_GT(signs, 0u);
	}
	BindUIAtlasHandles(nullptr);
	BindFXAtlasBoxes(nullptr);
}

} // namespace
} // namespace vorn
