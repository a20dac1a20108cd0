// The input-device tracker: the hint fade of a device switch, the key
// bindings and action tests, and the texts and icons that depend on them.
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/controls/UIImage.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Drives a bare tracker by hand with Set and Update, so that the fades come out as known numbers,
// then checks through whole rigs what the application makes of the current device. A switch starts
// with Set and completes in Update once the old hints are gone; the checks fit a full fade of 1/6
// s in each direction. The icon handles are globals, so the tests that point them at local boxes
// put the saved values back before they end.
constexpr I32 kTouch = SInputDeviceTracker::DEVICE_TOUCH;
constexpr I32 kPad = SInputDeviceTracker::DEVICE_CONTROLLER;

TEST(InputDeviceTracker, ASwitchFadesTheOldHintsOutThenTheNewOnesIn) {
	SInputDeviceTracker t;
	EXPECT_EQ(t.GetCurrent(), kTouch);
	EXPECT_FLOAT_EQ(t.GetFade(), 1.0f);
	// Touch while touch is settled restarts nothing.
	t.Set(kTouch);
	EXPECT_EQ(t.GetPending(), kTouch);
	EXPECT_FLOAT_EQ(t.GetFade(), 1.0f);

	t.Set(kPad);
	const Real dt = 1.0f / 60.0f;
	// Five frames take 5/60 s, half of the 1/6 s fade-out, which leaves the fade at 0.5. The
	// gamepad fade stays 0 meanwhile, because touch is still the current device.
	for (int i = 0; i < 5; ++i) {
		t.Update(dt);
		EXPECT_EQ(t.GetCurrent(), kTouch);
		EXPECT_FLOAT_EQ(t.GetGamepadFade(), 0.0f);
	}
	EXPECT_NEAR(t.GetFade(), 0.5f, 1e-5f);
	// Eleven frames in all, one more than the ten a fade-out needs, so rounding in the summed
	// steps cannot leave the switch undone.
	for (int i = 0; i < 6; ++i)
		t.Update(dt);
	EXPECT_EQ(t.GetCurrent(), kPad);
	EXPECT_TRUE(t.IsGamepad());
	EXPECT_EQ(t.GetPending(), SInputDeviceTracker::DEVICE_NONE);
	for (int i = 0; i < 10; ++i)
		t.Update(dt);
	EXPECT_FLOAT_EQ(t.GetGamepadFade(), 1.0f);

	// Touch during the fade-out, then the controller again: the switch is
	// cancelled and the controller's hints come back whole.
	t.Set(kTouch);
	// 0.1 s takes 0.6 off the fade, too little to complete the switch.
	t.Update(0.1f);
	EXPECT_EQ(t.GetCurrent(), kPad);
	t.Set(kPad);
	EXPECT_FLOAT_EQ(t.GetFade(), 1.0f);
	// Longer than a whole fade-out: a switch that was still pending would have reached touch by
	// now.
	t.Update(0.5f);
	EXPECT_EQ(t.GetCurrent(), kPad);
}

TEST(InputDeviceTracker, TheFirstDeviceIsTakenAtOnceWithItsHintsHidden) {
	SInputDeviceTracker t;
	// A new tracker starts on touch, so the state without a device is set through the fields.
	// There are then no old hints to fade out first.
	t.m_iCurrent = SInputDeviceTracker::DEVICE_NONE;
	t.m_iPending = SInputDeviceTracker::DEVICE_NONE;
	t.Set(kPad);
	EXPECT_EQ(t.GetCurrent(), kPad);
	EXPECT_FLOAT_EQ(t.GetFade(), 0.0f);
	t.Update(1.0f / 12.0f);
	EXPECT_NEAR(t.GetGamepadFade(), 0.5f, 1e-5f);
}

TEST(InputDeviceTracker, ActionsAskPressedBoundKeysAndTheDirectionalPadRefusesRepeats) {
	SInputDeviceTracker t;
	t.BindDefaults();
	// Flags 1 is a press, 3 a repeated press and 0 no press. Key 0x1 serves actions 4 and 6, but 4
	// accepts the repeat and 6 refuses it. Action 3 answers to two keys; 17 and -1 lie outside the
	// table.
	struct {
		I32 action;
		UI16 key, flags;
		bool expected;
	} const cases[] = {
		{4, 0x1, 1, true},
		{4, 0x1, 3, true},
		{6, 0x1, 1, true},
		{6, 0x1, 3, false},
		{4, 0x1, 0, false},
		{0, 0x1, 1, false},
		{3, 0x20, 1, true},
		{3, 0x40, 1, true},
		{10, 0x800, 1, true},
		{1, 0x20, 1, false},
		{17, 0x1, 1, false},
		{-1, 0x1, 1, false},
	};
	for (const auto& c : cases) {
		const Event_GameKey key {c.key, c.flags, kPad};
		EXPECT_EQ(t.IsAction(c.action, key), c.expected) << c.action << " " << c.key << " " << c.flags;
	}
}

TEST(InputDeviceTracker, BindingKeepsOneEntryAndTheFirstIconAndIgnoresUnknownActions) {
	SInputDeviceTracker t;
	t.BindDefaults();
	EXPECT_EQ(t.GetKeys(1).GetCount(), 1u);
	t.Bind(0x10, 1, nullptr);
	EXPECT_EQ(t.GetKeys(1).GetCount(), 1u);
	// Left keeps the shoulder button's picture though the stick came later.
	SGenbox l1 {}, stick {};
	SGenbox* const savedL1 = IOS_L1;
	SGenbox* const savedStick = IOS_LSTICK;
	// The defaults were bound before this swap, yet the checks expect the local boxes: an icon has
	// to be read through its handle when it is asked for, not copied at binding.
	IOS_L1 = &l1;
	IOS_LSTICK = &stick;
	EXPECT_EQ(t.GetActionIcon(4), &l1);
	EXPECT_EQ(t.GetActionIcon(15), &stick);
	EXPECT_EQ(t.GetActionIcon(0), nullptr);
	// The boxes die with the test, so the globals must not go on pointing at them.
	IOS_L1 = savedL1;
	IOS_LSTICK = savedStick;
	// An action outside the table changes nothing.
	t.Bind(0x4000, 17, &IOS_A);
	t.Bind(0x4000, -3, &IOS_A);
	EXPECT_EQ(t.GetKeys(17).GetCount(), 0u);
	// Searches the whole table, so a bad index that was clamped or wrapped onto a real action
	// would show up.
	for (I32 a = 0; a < UI_ACTION_COUNT; ++a)
		EXPECT_EQ(t.GetKeys(a).Find(0x4000), TArray<I32>::NOT_FOUND) << a;
}

TEST(InputDeviceTracker, TimeLimitIconsNameOneToNineAndZeroForTheRest) {
	SGenbox boxes[10] {};
	SGenbox** const handles[10] = {&ICON_TIMELIMIT_0, &ICON_TIMELIMIT_1, &ICON_TIMELIMIT_2, &ICON_TIMELIMIT_3,
		&ICON_TIMELIMIT_4, &ICON_TIMELIMIT_5, &ICON_TIMELIMIT_6, &ICON_TIMELIMIT_7, &ICON_TIMELIMIT_8,
		&ICON_TIMELIMIT_9};
	SGenbox* saved[10];
	for (int i = 0; i < 10; ++i) {
		saved[i] = *handles[i];
		*handles[i] = &boxes[i];
	}
	// The rows take both ends of the range 1 to 9 and step past them: 10, 0 and -4 all give box 0.
	const struct {
		I32 n;
		int box;
	} cases[] = {{1, 1}, {5, 5}, {9, 9}, {10, 0}, {0, 0}, {-4, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(GetTimeLimitIcon(c.n).GetBox(), &boxes[c.box]) << c.n;
	for (int i = 0; i < 10; ++i)
		*handles[i] = saved[i];
}

TEST(InputDeviceTracker, OnATelevisionTheControllerIsCurrentFromTheStart) {
	{
		// The inner block destroys the television rig before the second rig is built.
		test::SUIRigOptions options;
		options.m_pszHardwareModel = "AppleTV5,3";
		test::CUIRig rig(options);
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		EXPECT_EQ(rig.App().GetInputDevice(), kPad);
		EXPECT_FLOAT_EQ(rig.App().GetInputDeviceTracker().GetGamepadFade(), 1.0f);
	}
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	EXPECT_EQ(rig.App().GetInputDevice(), kTouch);
}

TEST(InputDeviceTracker, TheDayTextAndTheControllerWordingFollowTheLanguage) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	EXPECT_TRUE(FormatDayText(3) == StringW(u"Day 3"));
	SInputDeviceTracker& tracker = rig.App().GetInputDeviceTracker();
	EXPECT_TRUE(GetDeviceLocString(tracker, "ui_tap_to_start") == StringW(u"Tap to start"));
	tracker.Set(kPad);
	// 0.2 s is longer than the 1/6 s fade-out, so this single step makes the controller current.
	tracker.Update(0.2f);
	EXPECT_TRUE(GetDeviceLocString(tracker, "ui_tap_to_start") == StringW(u"Press A to start"));
	EXPECT_TRUE(GetDeviceLocString(tracker, "ui_yes") == StringW(u"Yes"));
	CLocaleManager* pLocale = CLocaleManager::Get();
	ASSERT_NE(pLocale, nullptr);
	if (!pLocale->HasLanguage(String("de")))
		GTEST_SKIP() << "no German texts";
	pLocale->SetLanguage(String("de"), false);
	EXPECT_TRUE(FormatDayText(12) == StringW(u"Tag 12"));
}

} // namespace
