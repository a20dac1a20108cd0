/*
 * MetalRecording.h: the program's development recording of Metal frames
 * (`vorn --headless --metal-record FILE`). Linux never selects Metal; for
 * such a run the recording layer stands in for the GPU: the engine's Metal
 * functions are registered with its device before the engine application
 * installs the Metal render device for the forced API, the log keeps the
 * last frame only, and that frame (its passes, pipeline and depth-stencil
 * states, binds and draws) is written to a file at the end. Main thread.
 */
#pragma once

namespace vorn {

class CMetalRecording {
public:
	// Registers the engine's functions with the recording device.
	CMetalRecording();
	~CMetalRecording();
	CMetalRecording(const CMetalRecording&) = delete;
	CMetalRecording& operator=(const CMetalRecording&) = delete;

	// The log of the last frame begun (ended first when still open); false
	// when the file cannot be written.
	bool WriteLastFrame(const char* path) const;
};

} // namespace vorn
