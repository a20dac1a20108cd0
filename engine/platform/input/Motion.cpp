/*
 * Puts two independent switches in front of a motion sensor. Setup marks a reading as enabled and
 * may start it, pause flips only the enabled ones, and a pull answers false unless its switch is
 * on and a sensor is set.
 */
#include "engine/platform/input/Motion.h"

namespace vorn {

namespace {
VORNMotionIOS* s_pMotion = nullptr;
}

VORNMotionIOS& VORNMotionIOS::sharedInstance() {
	static VORNMotionIOS s_Motion;
	s_pMotion = &s_Motion;
	return s_Motion;
}

VORNMotionIOS* VORNMotionIOS::sharedInstanceOrNil() { return s_pMotion; }

void VORNMotionIOS::setupAccelerometerWithFrequence(double hertz, bool start) {
	if (hertz > 0 && m_pSensor && m_pSensor->IsAccelerometerAvailable()) {
		m_uiEnabled |= 1;
		m_dAccelInterval = 1.0 / hertz;
		// With start false, updates that already run keep running.
		if (start)
			m_bAccelActive = true;
		return;
	}
	m_uiEnabled &= ~1u;
	m_bAccelActive = false;
}

void VORNMotionIOS::setupGyroWithFrequence(double hertz, bool start) {
	if (hertz > 0 && m_pSensor && m_pSensor->IsGyroAvailable()) {
		m_uiEnabled |= 2;
		m_dGyroInterval = 1.0 / hertz;
		if (start)
			m_bGyroActive = true;
		return;
	}
	m_uiEnabled &= ~2u;
	m_bGyroActive = false;
}

void VORNMotionIOS::pause(bool paused) {
	// Unpausing starts an enabled accelerometer even if its setup passed start as false.
	if (m_uiEnabled & 1)
		m_bAccelActive = !paused;
	if (m_uiEnabled & 2)
		m_bGyroActive = !paused;
}

bool VORNMotionIOS::pullAccelerometerData(Real out[3]) {
	return m_bAccelActive && m_pSensor && m_pSensor->ReadAccelerometer(out);
}

bool VORNMotionIOS::pullGyroData(Real out[3]) { return m_bGyroActive && m_pSensor && m_pSensor->ReadGyro(out); }

// Also forgets the sensor, so SetSensor must come again before setup can succeed.
void VORNMotionIOS::Reset() { *this = VORNMotionIOS(); }

} // namespace vorn
