/*
 * AudioSessionIOS.h: VORNAudioSessionIOS, the program's audio session: the
 * platform starts it at initialisation and ends it when the program
 * terminates. One shared instance; main thread only.
 */
#pragma once

namespace vorn {

class VORNAudioSessionIOS {
public:
	static VORNAudioSessionIOS* sharedInstance();

	void startSession();
	void endSession();

private:
	VORNAudioSessionIOS() {}

	bool m_bActive = false;
};

} // namespace vorn
