/*
 * Motion.h: VORNMotionIOS, the device's own accelerometer and gyroscope over
 * a motion sensor (IMotionSensor). A desktop has none, so by default the
 * motion object reports no accelerometer; tests install a fake sensor.
 * Controller detection starts the accelerometer at 60 Hz; background and
 * foreground pause and resume it. One process-wide object; main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

// The system's motion manager as the motion object sees it.
class IMotionSensor {
public:
	virtual ~IMotionSensor() {}
	virtual bool IsAccelerometerAvailable() const = 0;
	virtual bool IsGyroAvailable() const = 0;
	// The latest sample in g (accelerometer) or rad/s (gyroscope); false
	// while none has arrived.
	virtual bool ReadAccelerometer(Real out[3]) = 0;
	virtual bool ReadGyro(Real out[3]) = 0;
};

class VORNMotionIOS {
public:
	static VORNMotionIOS& sharedInstance();
	// Null before sharedInstance made it.
	static VORNMotionIOS* sharedInstanceOrNil();

	// Null: none (a desktop). Not owned.
	void SetSensor(IMotionSensor* pSensor) { m_pSensor = pSensor; }
	IMotionSensor* motionManager() const { return m_pSensor; }

	void setupAccelerometerWithFrequence(double hertz, bool start);
	void setupGyroWithFrequence(double hertz, bool start);
	void pause(bool paused);
	bool isAccelerometerActive() const { return m_bAccelActive; }
	bool isGyroActive() const { return m_bGyroActive; }
	// The latest sample while updates are active, else false.
	bool pullAccelerometerData(Real out[3]);
	bool pullGyroData(Real out[3]);

	UI32 GetEnabledSensors() const { return m_uiEnabled; }
	double GetAccelerometerInterval() const { return m_dAccelInterval; }
	void Reset();

private:
	IMotionSensor* m_pSensor = nullptr;
	UI32 m_uiEnabled = 0; // bit 0 accelerometer, bit 1 gyroscope
	bool m_bAccelActive = false;
	bool m_bGyroActive = false;
	double m_dAccelInterval = 0;
	double m_dGyroInterval = 0;
};

} // namespace vorn
