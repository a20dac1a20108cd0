// Controllers through scripted sources: game keys of the device platform's
// frame, sticks, triggers, profiles, orientation, and the motion object.
#include "engine/platform/input/JoystickDevice.h"

#include "engine/platform/input/Motion.h"
#include "engine/platform/PlatformIOS.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace vorn;

namespace {

// A controller whose state the test sets by writing m_Snapshot and m_Motion directly; the values
// are copied out at the next read. Profile 2 is used for pads with sticks and triggers, profile 1
// for a standard pad without them.
class CScriptedController : public IGameControllerSource {
public:
	explicit CScriptedController(I32 profile, bool motion = false) : m_iProfile(profile), m_bMotion(motion) {}
	I32 GetProfile() const override { return m_iProfile; }
	bool HasMotion() const override { return m_bMotion; }
	bool ReadSnapshot(SGamepadSnapshot& out) override {
		out = m_Snapshot;
		return true;
	}
	// The output is filled either way, and only the return value tells the caller whether the pad
	// has motion data to use.
	bool ReadMotion(SControllerMotion& out) override {
		out = m_Motion;
		return m_bMotion;
	}
	SGamepadSnapshot m_Snapshot;
	SControllerMotion m_Motion;

private:
	I32 m_iProfile;
	bool m_bMotion;
};

// The device platform's game keys, as its frame polls them, recorded.
class CKeyPlatform {
public:
	CKeyPlatform() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str(), SShellOptions()),
		m_Device(*static_cast<CJoystickDeviceIOS*>(m_Platform.GetJoystickDevice())) {
		m_Listener.Subscribe(m_Platform.m_evGameKey, this, &CKeyPlatform::OnKey);
	}
	// Records each key as {key,state,source}, so one string compare checks the count, the order
	// and the contents of the keys together.
	void OnKey(Event_GameKey& e) {
		m_Keys += "{" + std::to_string(e.m_uiKey) + "," + std::to_string(e.m_uiState) + "," +
				  std::to_string(e.m_iSource) + "}";
	}
	// The device reads its controllers before the keys are polled, so a snapshot changed just
	// before the call gives its key in this same frame.
	void Frame(Real dt) {
		m_Device.Update(dt);
		m_Platform.PollGameKeys(dt);
	}
	// The swap empties the record, so each check covers just the frames since the last Take, and
	// an empty result means those frames gave no key.
	std::string Take() {
		std::string out;
		out.swap(m_Keys);
		return out;
	}
	// The declaration order matters: the platform is built from the paths of m_Roots, m_Device
	// refers into the platform, and the listener, declared last, is destroyed before the platform
	// whose event it listens to.
	CTempRoots m_Roots;
	CPlatformIOS m_Platform;
	CJoystickDeviceIOS& m_Device;
	std::string m_Keys;
	TEventListener<Event_GameKey> m_Listener;
};

// The shared instance outlives a test, so it is reset on both sides to keep one test's controllers
// out of the next. The constructor's Reset runs after the platform member is built, the
// destructor's before it is destroyed.
struct SJoystickFixture {
	SJoystickFixture() { JoystickDeviceIOS::sharedInstance().Reset(); }
	~SJoystickFixture() { JoystickDeviceIOS::sharedInstance().Reset(); }
	CKeyPlatform platform;
};

} // namespace

TEST(Joystick, AButtonGivesOneDownAndOneUpKey) {
	SJoystickFixture f;
	CScriptedController pad(2);
	JoystickDeviceIOS::sharedInstance().addController(&pad);
	pad.m_Snapshot.m_fA = 1;
	f.platform.Frame(0.016f);
	EXPECT_EQ(f.platform.Take(), "{16,1,3}");
	// A is still held here: a held button gives no second key, unlike the D-pad below.
	f.platform.Frame(0.016f);
	EXPECT_EQ(f.platform.Take(), "");
	pad.m_Snapshot.m_fA = 0;
	f.platform.Frame(0.016f);
	EXPECT_EQ(f.platform.Take(), "{16,0,3}");
}

TEST(Joystick, AHeldDpadRepeatsAfterItsDelayThenEveryIntervalWithTheExcessCarried) {
	SJoystickFixture f;
	CScriptedController pad(1);
	JoystickDeviceIOS::sharedInstance().addController(&pad);
	pad.m_Snapshot.m_fDpadX = 1;
	// The frame that sees the press reports it but adds none of its own 0.25 s to the repeat
	// timer, so the next two frames reach only 0.5 s.
	f.platform.Frame(0.25f);
	EXPECT_EQ(f.platform.Take(), "{2,1,3}");
	f.platform.Frame(0.25f);
	f.platform.Frame(0.25f);
	EXPECT_EQ(f.platform.Take(), ""); // 0.5 s summed
	f.platform.Frame(0.25f);
	EXPECT_EQ(f.platform.Take(), "{2,1,3}"); // 0.75 s: the first repeat, the timer restarts
	f.platform.Frame(0.0625f);
	EXPECT_EQ(f.platform.Take(), "");
	f.platform.Frame(0.0625f);
	EXPECT_EQ(f.platform.Take(), "{2,1,3}"); // 0.125: one interval, 0.025 carried
	// The carried 0.025 plus 0.0625 is 0.0875, short of the 0.1 interval. Without the carry, this
	// frame and the next would sum to just 0.075 and the repeat below would come late.
	f.platform.Frame(0.0625f);
	EXPECT_EQ(f.platform.Take(), "");
	f.platform.Frame(0.0125f);
	EXPECT_EQ(f.platform.Take(), "{2,1,3}"); // 0.025 + 0.075
	pad.m_Snapshot.m_fDpadX = 0;
	f.platform.Frame(0.016f);
	EXPECT_EQ(f.platform.Take(), "{2,0,3}");
}

TEST(Joystick, TheLeftStickPastHalfIsADirectionWithBothBits) {
	SJoystickFixture f;
	CScriptedController pad(2);
	JoystickDeviceIOS::sharedInstance().addController(&pad);
	// The stick gives the same key 2 as the D-pad's right, and the state tells them apart: bit 1
	// marks the stick and stays set on release, so down is 3 and up is 2, where the D-pad gives 1
	// and 0.
	pad.m_Snapshot.m_fLeftX = 0.6f;
	f.platform.Frame(0.016f);
	EXPECT_EQ(f.platform.Take(), "{2,3,3}");
	pad.m_Snapshot.m_fLeftX = 0.4f;
	f.platform.Frame(0.016f);
	EXPECT_EQ(f.platform.Take(), "{2,2,3}");
}

TEST(Joystick, ALetGoStickReportsZeroTwiceMoreAndStandardPadsHaveNoSticks) {
	SJoystickFixture f;
	CScriptedController pad(2), standard(1);
	JoystickDeviceIOS::sharedInstance().addController(&pad);
	CJoystickDevice& device = f.platform.m_Device;
	device.Update(0);
	I32 x = 0, y = 0, z = 0;
	// A stick that has not moved has nothing to report, so the query fails instead of giving a
	// zero.
	EXPECT_FALSE(device.GetStickRaw(JOY_SELECT_ALL, &x, &y, &z, 0));
	pad.m_Snapshot.m_fLeftX = 0.5f;
	device.Update(0);
	EXPECT_TRUE(device.GetStickRaw(JOY_SELECT_ALL, &x, &y, &z, 0));
	// 0.5 * 32767 is 16383.5, and the fraction is dropped.
	EXPECT_EQ(x, 16383);
	pad.m_Snapshot.m_fLeftX = 0;
	device.Update(0);
	EXPECT_TRUE(device.GetStickRaw(JOY_SELECT_ALL, &x, &y, &z, 0));
	// No Update lies between these queries, so the queries themselves use up the two zero reports.
	// An extra query here would take a report from another reader.
	EXPECT_TRUE(device.GetStickRaw(JOY_SELECT_ALL, &x, &y, &z, 0));
	EXPECT_EQ(x, 0);
	EXPECT_FALSE(device.GetStickRaw(JOY_SELECT_ALL, &x, &y, &z, 0));

	// The newer controller answers first: the standard one refuses sticks
	// and triggers, so the older extended one answers.
	JoystickDeviceIOS::sharedInstance().addController(&standard);
	standard.m_Snapshot.m_fA = 1;
	device.Update(0);
	EXPECT_TRUE(device.IsButtonDown(JOY_SELECT_ALL, JOY_A));
	// Only the standard pad holds A, so the different answers for the two selectors show that a
	// selector limits which controllers are asked.
	EXPECT_TRUE(device.IsButtonDown(0x10000, JOY_A));
	EXPECT_FALSE(device.IsButtonDown(0x20000, JOY_A));
	// Asked directly, not through the device, so the extended pad cannot answer in its place.
	CGameControllerIOS* pStandard = static_cast<CGameControllerIOS*>(device.FindController(&standard));
	ASSERT_NE(pStandard, nullptr);
	Real trigger = 1;
	EXPECT_FALSE(pStandard->GetTrigger(&trigger, 0));
	EXPECT_FALSE(pStandard->GetStickRaw(&x, &y, &z, 0));
	JoystickDeviceIOS::sharedInstance().removeController(&standard);
	// The removal counts at once, without another Update.
	EXPECT_EQ(device.GetControllerCount(), 1);
}

TEST(Joystick, BrokenAxesReadAsTheirSaneValues) {
	SJoystickFixture f;
	CScriptedController pad(2);
	JoystickDeviceIOS::sharedInstance().addController(&pad);
	CJoystickDevice& device = f.platform.m_Device;
	I32 x = 0, y = 0, z = 0;
	// NaN becomes 0 and 2.0 is clamped to 1, which scales to 32767. The query still succeeds
	// because y is away from zero.
	pad.m_Snapshot.m_fLeftX = std::numeric_limits<Real>::quiet_NaN();
	pad.m_Snapshot.m_fLeftY = 2.0f;
	device.Update(0);
	EXPECT_TRUE(device.GetStickRaw(JOY_SELECT_ALL, &x, &y, &z, 0));
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 32767);
	Real fx = 0, fy = 0, fz = 0;
	EXPECT_TRUE(device.GetStick(JOY_SELECT_ALL, &fx, &fy, &fz, 0));
	EXPECT_FLOAT_EQ(fy, 1.0f);
	pad.m_Snapshot.m_fRightTrigger = 3.0f;
	device.Update(0);
	Real trigger = 0;
	// Index 1 is the right trigger; its 3.0 is clamped to 1.
	EXPECT_TRUE(device.GetTrigger(JOY_SELECT_ALL, &trigger, 1));
	EXPECT_FLOAT_EQ(trigger, 1.0f);
}

TEST(Joystick, PauseOnlyInTheFirstOfTwoConsecutiveUpdatesAndOrientationAfterFifteen) {
	SJoystickFixture f;
	CScriptedController pad(2, true);
	JoystickDeviceIOS::sharedInstance().addController(&pad);
	CJoystickDevice& device = f.platform.m_Device;
	JoystickDeviceIOS::sharedInstance().OnPausePressed(&pad);
	device.Update(0);
	EXPECT_TRUE(device.IsButtonPressed(JOY_SELECT_ALL, JOY_PAUSE));
	// A second press right before the next update is not seen as down, so presses in back-to-back
	// updates count once.
	JoystickDeviceIOS::sharedInstance().OnPausePressed(&pad);
	device.Update(0);
	EXPECT_FALSE(device.IsButtonDown(JOY_SELECT_ALL, JOY_PAUSE));

	// The controller is updated directly so that the test can count its readings. The two device
	// updates above, made before this gravity was set, do not shorten the fifteen.
	CGameControllerIOS* pController = static_cast<CGameControllerIOS*>(device.FindController(&pad));
	pad.m_Motion.m_aGravity[0] = 0.05f;
	pad.m_Motion.m_aGravity[1] = 0.1f;
	pad.m_Motion.m_aGravity[2] = -1.0f;
	for (int i = 0; i < 14; ++i)
		pController->Update();
	EXPECT_STREQ(pController->GetOrientationName(), "unknown");
	pController->Update();
	EXPECT_STREQ(pController->GetOrientationName(), "landscape_left");
}

namespace {
// ReadAccelerometer succeeds whenever it is called, so a failed pull in the test below comes from
// the motion object's own state, not from the sensor.
class CFakeSensor : public IMotionSensor {
public:
	explicit CFakeSensor(bool accel) : m_bAccel(accel) {}
	bool IsAccelerometerAvailable() const override { return m_bAccel; }
	bool IsGyroAvailable() const override { return false; }
	bool ReadAccelerometer(Real out[3]) override {
		out[0] = 0.1f;
		out[1] = 0.2f;
		out[2] = -0.98f;
		return true;
	}
	bool ReadGyro(Real[3]) override { return false; }
	bool m_bAccel;
};
} // namespace

TEST(Motion, SetUpStartPauseAndADesktopWithoutSensors) {
	VORNMotionIOS& motion = VORNMotionIOS::sharedInstance();
	motion.Reset();
	Real sample[3] = {0, 0, 0};
	// A desktop: no sensor, bit 0 stays clear and pause does nothing.
	motion.setupAccelerometerWithFrequence(60, true);
	EXPECT_EQ(motion.GetEnabledSensors() & 1, 0u);
	motion.pause(false);
	EXPECT_FALSE(motion.isAccelerometerActive());

	CFakeSensor sensor(true);
	motion.SetSensor(&sensor);
	motion.setupAccelerometerWithFrequence(60, false);
	// Set up with false, the sensor is marked enabled but its updates do not run, so pulls fail
	// until pause(false) starts them.
	EXPECT_EQ(motion.GetEnabledSensors() & 1, 1u);
	EXPECT_FALSE(motion.isAccelerometerActive());
	EXPECT_FALSE(motion.pullAccelerometerData(sample));
	motion.pause(false);
	EXPECT_TRUE(motion.pullAccelerometerData(sample));
	EXPECT_FLOAT_EQ(sample[2], -0.98f);
	// 0 Hz stops running updates; a later un-pause does not restart them.
	motion.setupAccelerometerWithFrequence(0, true);
	EXPECT_FALSE(motion.isAccelerometerActive());
	motion.pause(false);
	EXPECT_FALSE(motion.isAccelerometerActive());
	// The shared object outlives the local sensor, so it is reset while the sensor still exists.
	motion.Reset();
}
