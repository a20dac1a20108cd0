#include "engine/audio/AudioSessionIOS.h"

namespace vorn {

VORNAudioSessionIOS* VORNAudioSessionIOS::sharedInstance() {
	static VORNAudioSessionIOS s_Session;
	return &s_Session;
}

void VORNAudioSessionIOS::startSession() { m_bActive = true; }

void VORNAudioSessionIOS::endSession() { m_bActive = false; }

} // namespace vorn
