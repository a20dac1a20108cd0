// The application's drawing on the sample content: its two 2D and three 3D
// batchers (the third tested against depth without writing it), and the
// game's fonts from "/game.fonts", the loading line's font at index 8.
#include "engine/draw/FontCollection.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/draw/LoadingScreen.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(AppBatchers, ThreePlaneBatchersAndTheSampleFonts) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	ASSERT_TRUE(app.Init());
	for (UI32 i = 0; i < 3; ++i) {
		const CDraw3D* pDraw = app.GetDraw3D(i);
		ASSERT_NE(pDraw, nullptr);
		EXPECT_TRUE(pDraw->IsInitialised());
		EXPECT_EQ(pDraw->GetQuadCapacity(), 4096u);
		EXPECT_EQ(pDraw->GetFontCollection(), app.GetFonts());
		EXPECT_EQ(pDraw->GetCallFlags() & 0xC0u, i < 2 ? 0xC0u : UI32(RCF_NO_DEPTH_WRITE)) << i;
	}
	EXPECT_EQ(app.GetDraw3D(3), nullptr);
	// Every sample entry names a generated font.
	app.LoadFonts();
	const CFontCollection* pFonts = app.GetFonts();
	ASSERT_EQ(pFonts->GetCount(), 16u);
	EXPECT_EQ(pFonts->GetFont(LOADING_FONT)->GetName(), String("loading"));
	EXPECT_EQ(pFonts->GetFont(pFonts->GetDefaultIndex())->GetName(), String("editor"));
	EXPECT_EQ(pFonts->Find(String("medium"))->GetFallback(), pFonts->Find(String("cjk")));
}

} // namespace
} // namespace vorn
