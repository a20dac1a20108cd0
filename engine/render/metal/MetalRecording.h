/*
 * MetalRecording.h: the program's development recording of Metal frames
 * (`vorn --headless --metal-record FILE`). Linux never selects Metal; for
 * such a run the recording layer stands in for the GPU: the engine's Metal
 * functions are registered with its device, the Metal render device is
 * installed in place of the plain one, and the command log of the last
 * frame (its passes, pipeline and depth-stencil states, binds and draws)
 * is written to a file at the end. Main thread.
 */
#pragma once

namespace vorn {

class CRenderMETAL;

class CMetalRecording {
public:
	// Registers the engine's functions and installs the Metal device.
	CMetalRecording();
	// Uninstalls and destroys the device.
	~CMetalRecording();
	CMetalRecording(const CMetalRecording&) = delete;
	CMetalRecording& operator=(const CMetalRecording&) = delete;

	// The log of the last frame begun (ended first when still open); false
	// when the file cannot be written.
	bool WriteLastFrame(const char* path) const;

private:
	CRenderMETAL* m_pDevice;
};

} // namespace vorn
