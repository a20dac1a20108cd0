// The model table, the lookup with its shortening, the 3D scales and the
// identification of the running device from the OS helpers.
#include "engine/platform/device/DeviceInfo.h"

#include "engine/platform/os/AppleOS.h"
#include "engine/platform/Platform.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vorn;

namespace {

// Sets up a platform with a known screen and a separate device table, then checks lookup by model
// id, the per-model scales and the identification of the running device. CAppleOS keeps its
// overrides in state shared by the whole process, so the fixture resets it before and after each
// test. The screen size set here feeds the results for ids that are missing from the table and for
// the running device.
struct CDeviceFixture : public ::testing::Test {
	CDeviceFixture() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {
		CAppleOS::Reset();
		// Set upright on purpose: the expected sizes below are 2532x1170, so the code has to put
		// the longer side first.
		m_Platform.SetScreenWidth(1170);
		m_Platform.SetScreenHeight(2532);
	}
	~CDeviceFixture() override { CAppleOS::Reset(); }

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CDeviceInfo m_Info;
};

} // namespace

TEST_F(CDeviceFixture, LookupsByModelId) {
	EXPECT_EQ(m_Info.GetModelCount(), 65u); // 67 rows, two ids already present

	struct SCase {
		const char* pszId;
		bool bFound;
		const char* pszFamily;
		I32 iNumber;
		I32 iPixelW, iPixelH;
	};
	const SCase cases[] = {
		{"ipad2,1", true, "ipad2", 23, 1024, 768},
		{"iPad11,3", true, "ipadair2019", 36, 2224, 1668},
		{"iPad11,4", true, "ipadair2019", 36, 2224, 1668},
		{"IPHONE10,3", true, "iphonex", 17, 2436, 1125},
		{"AppleTV", true, "appletv", 52, 1920, 1080},
		// Not in the table: shortened to the newest row of the kind, with the
		// screen's measured pixel size.
		{"iPhone12,1", true, "iphonenew", 21, 2532, 1170},
		{"iPad13,1", true, "ipadnew", 37, 2532, 1170},
		{"x86_64", false, "", 0, 0, 0},
		{"", false, "", 0, 0, 0},
	};
	for (const SCase& c : cases) {
		SDeviceModel model;
		// A marker value: a failed lookup must leave the caller's model untouched.
		model.m_Family = "before";
		EXPECT_EQ(m_Info.FindModel(String(c.pszId), &model), c.bFound) << c.pszId;
		if (!c.bFound) {
			EXPECT_STREQ(model.m_Family.GetText(), "before") << c.pszId;
			continue;
		}
		EXPECT_STREQ(model.m_Family.GetText(), c.pszFamily) << c.pszId;
		EXPECT_EQ(model.m_iModelNumber, c.iNumber) << c.pszId;
		EXPECT_EQ(model.m_aPixelSize[0], c.iPixelW) << c.pszId;
		EXPECT_EQ(model.m_aPixelSize[1], c.iPixelH) << c.pszId;
		EXPECT_TRUE(model.m_Description.IsEmpty());
	}

	SDeviceModel notch;
	ASSERT_TRUE(m_Info.FindModel(String("iPhone11,2"), &notch));
	// The values are fractions of the screen as left, top, width and height: 0.0542 on each side
	// plus 0.8916 makes the full width.
	EXPECT_FLOAT_EQ(notch.m_aSafeArea[0], 0.054187193f);
	EXPECT_FLOAT_EQ(notch.m_aSafeArea[1], 0.0f);
	EXPECT_FLOAT_EQ(notch.m_aSafeArea[2], 0.891625643f);
	EXPECT_FLOAT_EQ(notch.m_aSafeArea[3], 0.944f);
}

TEST_F(CDeviceFixture, TelevisionsAndScales) {
	SDeviceModel model;
	for (I32 n : {47, 51, 52}) {
		model.m_iModelNumber = n;
		EXPECT_TRUE(CDeviceInfo::IsTV(model)) << n;
	}
	// Numbers on either side of the 51 and 52 accepted above, so a range check that is too wide
	// fails here.
	for (I32 n : {50, 53}) {
		model.m_iModelNumber = n;
		EXPECT_FALSE(CDeviceInfo::IsTV(model)) << n;
	}
	struct SScale {
		I32 iNumber;
		Real fX, fY;
	};
	const SScale scales[] = {{14, 0.69479167f, 0.69444442f}, {33, 0.5f, 0.6f}, {6, 0.5f, 1.0f}, {44, 0.5f, 1.0f},
		{7, 0.5f, 0.5f}, {25, 0.5f, 0.5f}, {35, 0.5f, 0.5f}, {43, 0.5f, 0.5f}, {36, 0.5f, 1.0f}, {53, 0.5f, 1.0f}};
	for (const SScale& s : scales) {
		Real scale[2];
		CDeviceInfo::Get3DScaleFor(s.iNumber, scale);
		EXPECT_FLOAT_EQ(scale[0], s.fX) << s.iNumber;
		EXPECT_FLOAT_EQ(scale[1], s.fY) << s.iNumber;
	}
}

TEST(DeviceInfo, TheLargestScreenOfTheTableWithinADisplay) {
	struct SCase {
		I32 iMaxW, iMaxH;
		bool bFound;
		// Both sides must fit. For 1600x900 the 1920x1080 screen is too large and 1334x750 is
		// chosen; 1023x767 is one pixel short of 1024x768, so nothing fits and the outputs keep
		// their zeros.
		I32 iW, iH;
	} cases[] = {{1024, 768, true, 1024, 768}, {1600, 900, true, 1334, 750}, {1920, 1080, true, 1920, 1080},
		{1920, 1200, true, 1920, 1080}, {2560, 1600, true, 2048, 1536}, {4000, 3000, true, 2732, 2048},
		{1136, 700, true, 1136, 640}, {1023, 767, false, 0, 0}};
	for (const SCase& c : cases) {
		I32 w = 0, h = 0;
		EXPECT_EQ(CDeviceInfo::LargestScreenWithin(c.iMaxW, c.iMaxH, w, h), c.bFound) << c.iMaxW << "x" << c.iMaxH;
		EXPECT_EQ(w, c.iW) << c.iMaxW << "x" << c.iMaxH;
		EXPECT_EQ(h, c.iH) << c.iMaxW << "x" << c.iMaxH;
	}
}

TEST_F(CDeviceFixture, IdentifyingTheRunningDevice) {
	// The override replaces the hardware's own id, so the result does not depend on the machine
	// running the test.
	CAppleOS::SetHardwareModelOverride("iPad11,3");
	m_Info.IdentifyRunningDevice();
	const SDeviceModel& known = m_Info.GetDeviceConst();
	EXPECT_STREQ(known.m_ModelId.GetText(), "iPad11,3");
	EXPECT_STREQ(known.m_Family.GetText(), "ipadair2019");
	EXPECT_EQ(known.m_iModelNumber, 36);
	EXPECT_EQ(known.m_a3DScale[1], 1.0f);
	// The screen replaces the row's sizes; the safe area is the whole window.
	EXPECT_EQ(known.m_aPixelSize[0], 2532);
	EXPECT_EQ(known.m_aPointSize[1], 1170);
	EXPECT_EQ(known.m_aSafeArea[2], 1.0f);

	char host[256] = {};
	// One byte less than the buffer is offered, so the zeroed last byte always ends the text.
	gethostname(host, sizeof(host) - 1);
	CDeviceInfo phone;
	CAppleOS::SetHardwareModelOverride("x86_64");
	phone.IdentifyRunningDevice();
	// An id that matches nothing falls back to number 21, the one the newest phone row has, while
	// the id is kept as read and the family stays empty.
	EXPECT_EQ(phone.GetDeviceConst().m_iModelNumber, 21);
	EXPECT_STREQ(phone.GetDeviceConst().m_Description.GetText(), "unknown");
	EXPECT_STREQ(phone.GetDeviceConst().m_ModelId.GetText(), "x86_64");
	EXPECT_STREQ(phone.GetDeviceConst().m_DeviceName.GetText(), host);
	EXPECT_TRUE(phone.GetDeviceConst().m_Family.IsEmpty());

	CDeviceInfo tablet;
	// The x86_64 override is still in force; only the idiom changes, and it moves the fallback
	// from 21 to 37.
	CAppleOS::SetTabletIdiom(true);
	tablet.IdentifyRunningDevice();
	EXPECT_EQ(tablet.GetDeviceConst().m_iModelNumber, 37);

	// The platform passes the model number and the scale on.
	CAppleOS::SetHardwareModelOverride("iPhone9,2");
	// The tablet idiom is still set, but this id is in the table, so the row's number is used and
	// not the tablet fallback.
	m_Platform.GetDeviceInfo().IdentifyRunningDevice();
	EXPECT_EQ(m_Platform.GetModelNumber(), 14);
	EXPECT_FLOAT_EQ(m_Platform.Get3DScale().x, 0.69479167f);
}
