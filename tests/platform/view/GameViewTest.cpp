// The game view's finger identities and scales, and the texture-format probe.
#include "engine/core/io/Log.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/view/GameView.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Records the raw reports the view hands the platform.
class CReportRecorder : public CPlatform {
public:
	// Neither path exists, so no bundle or documents file takes part in the test. The view is
	// never handed this object either: it is built before the view, and the reports find their way
	// to it.
	CReportRecorder() : CPlatform("/nonexistent-bundle", "/nonexistent-documents") {}
	// Stores the word exactly as the view packed it and does not call the base, so the tests
	// compare the packing itself before anything decodes it.
	void InjectTouch(I32 rawWord, Real x, Real y) override { m_aReports.push_back({rawWord, x, y}); }
	struct SReport {
		I32 raw;
		Real x, y;
	};
	std::vector<SReport> m_aReports;
};

} // namespace

TEST(GameView, FingersKeepTheirIdentityAndTwoInOneReportAreConsecutive) {
	CReportRecorder platform;
	VORNGameView view(1024, 768, 2048, 1536);
	// The counter is static and shared by every test in the process, so it is set first. Starting
	// at 40 makes the two fingers 40 and 41.
	VORNTouchEventContainer::ResetCounter(40);
	const SViewTouch down[2] = {{11, 10, 20}, {12, 30, 40}};
	view.handleTouches(down, 2, TOUCH_MODE_BEGAN);
	const SViewTouch moved = {12, 31, 41};
	// Finger 12 now comes alone, at index 0 of its report, yet must keep identity 41. The view has
	// to look it up by its own number, not by its position in the array.
	view.handleTouches(&moved, 1, TOUCH_MODE_MOVED);
	view.handleTouches(down, 2, TOUCH_MODE_ENDED);
	ASSERT_EQ(platform.m_aReports.size(), 5u);
	// The identity fills the upper 16 bits and the phase the lower ones: 1 began, 2 moved, 0
	// ended. For the first finger that is 40 * 65536 + 1 = 2621441.
	EXPECT_EQ(platform.m_aReports[0].raw, (40 << 16) | 1);
	EXPECT_EQ(platform.m_aReports[1].raw, (41 << 16) | 1);
	EXPECT_EQ(platform.m_aReports[2].raw, (41 << 16) | 2);
	EXPECT_EQ(platform.m_aReports[3].raw, 40 << 16);
	EXPECT_EQ(platform.m_aReports[4].raw, 41 << 16);
	EXPECT_FLOAT_EQ(platform.m_aReports[1].x, 60.0f); // points times the input factor 2
	// An ended finger must be forgotten, or a later touch with the same number would inherit its
	// old identity.
	EXPECT_EQ(view.GetKnownTouchCount(), 0);
}

TEST(GameView, IdentitiesSkipTheGesturesNoTouchIdAndWrapAfter65535) {
	VORNTouchEventContainer::ResetCounter(64301);
	// Each container built takes the next identity, so even these temporaries advance the counter.
	// The one after 64301 is passed over because as a signed 16-bit number it is 64302 - 65536 =
	// -1234.
	EXPECT_EQ(VORNTouchEventContainer(1).uniqueID(), 64301u);
	EXPECT_EQ(VORNTouchEventContainer(2).uniqueID(), 64303u); // 64302 would read as -1234
	VORNTouchEventContainer::ResetCounter(65535);
	EXPECT_EQ(VORNTouchEventContainer(3).uniqueID(), 65535u);
	// An identity has only 16 bits of the raw word, so after 65535 the counter starts again at 0.
	EXPECT_EQ(VORNTouchEventContainer(4).uniqueID(), 0u);
	VORNTouchEventContainer::ResetCounter();
}

TEST(GameView, ContentScaleAndInputFactorsOfTheTarget) {
	// Each input factor is the target size over the frame size, such as 1152 / 768 = 1.5 in the
	// second row. That row has unequal factors and expects a content scale of 1, so the scale
	// cannot simply be copied from the horizontal factor.
	struct {
		Real w, h;
		I32 tw, th;
		double scale, fx, fy;
	} cases[] = {
		{1024, 768, 2048, 1536, 2, 2, 2},
		{1024, 768, 2048, 1152, 1, 2, 1.5},
		{768, 1024, 2048, 1536, 2, 2, 2}, // a portrait frame is measured landscape
		{1024, 768, 1024, 768, 1, 1, 1},
	};
	for (const auto& c : cases) {
		VORNGameView view(c.w, c.h, c.tw, c.th);
		EXPECT_DOUBLE_EQ(view.GetContentScale(), c.scale) << c.tw << "x" << c.th;
		EXPECT_DOUBLE_EQ(view.GetScaleInputX(), c.fx);
		EXPECT_DOUBLE_EQ(view.GetScaleInputY(), c.fy);
	}
}

TEST(GameView, TextureFormatProbe) {
	// The formats are a bit mask and the rows add up: with API 1, 66 is there without any
	// extension, and S3TC and ASTC together add 8 and 128 to make 202. A null extension string
	// counts as an empty one.
	struct {
		I32 api;
		const char* extensions;
		I32 formats;
		bool binaries;
	} cases[] = {
		{0, "GL_OES_compressed_ETC1_RGB8_texture GL_EXT_texture_compression_s3tc", 10, false},
		{1, "", 66, false},
		{1, nullptr, 66, false},
		{1, "GL_EXT_texture_compression_s3tc GL_KHR_texture_compression_astc_ldr", 202, false},
		{1, "GL_OES_compressed_ETC1_RGB8_texture", 66, false}, // ES 3 skips the ETC tests
		{2, "GL_EXT_bgra", 65, false},
		{0, "", 0, false},
		{0, "GL_OES_get_program_binary GL_IMG_texture_compression_pvrtc GL_EXT_bgra", 17, true},
	};
	for (const auto& c : cases) {
		bool binaries = false;
		EXPECT_EQ(ProbeTextureFormats(c.api, c.extensions, &binaries), c.formats) << c.api << " " << (c.extensions ? c.extensions : "null");
		EXPECT_EQ(binaries, c.binaries);
	}
}

namespace {
class CLogLines : public ILog {
public:
	void Printv(const char* format, va_list args) override {
		char line[256];
		// Text beyond 255 characters is cut to fit the buffer, and the terminator is always
		// written.
		std::vsnprintf(line, sizeof(line), format, args);
		m_Text += line;
	}
	std::string m_Text;
};
} // namespace

TEST(GameView, AMouseFingerDraggedReachesTheTouchLogAsBeginMovedEnd) {
	CTempRoots roots;
	CPlatformIOS platform(roots.Bundle().c_str(), roots.Documents().c_str(), SShellOptions());
	CLogLines log;
	platform.SetTouchLog(&log);
	VORNTouchEventContainer::ResetCounter();
	// Frame and target are the same size, so both input factors are 1 and the log shows the mouse
	// position unchanged, as 100,200.
	VORNGameView view(1280, 720, 1280, 720);
	SViewTouch mouse {1, 100, 200};
	view.handleTouches(&mouse, 1, TOUCH_MODE_BEGAN);
	mouse.m_fX = 160;
	view.handleTouches(&mouse, 1, TOUCH_MODE_MOVED);
	view.handleTouches(&mouse, 1, TOUCH_MODE_ENDED);
	// The log is declared after the platform and so is destroyed before it. Detaching it keeps the
	// platform from holding a pointer to a dead object.
	platform.SetTouchLog(nullptr);
	EXPECT_NE(log.m_Text.find("BEGIN - 100,200"), std::string::npos) << log.m_Text;
	EXPECT_NE(log.m_Text.find("MOVED"), std::string::npos) << log.m_Text;
	EXPECT_NE(log.m_Text.find("END"), std::string::npos) << log.m_Text;
	// Searching backwards from position 0 can only match at the very start, so this checks that
	// the log begins with the tag.
	EXPECT_EQ(log.m_Text.rfind("<TC0>", 0), 0u) << log.m_Text;
}
