/*
 * Binds a slot to a sample node and plays it through the application's audio manager. Play keeps a
 * link to the sound it starts, and the volume calls act through that link, while Stop goes by the
 * sample.
 */
#include "game/ui/style/UISound.h"

#include "engine/audio/AudioManager.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/audio/PlaySample.h"

namespace vorn {

namespace {
CAudioManager* AppAudio() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetAudioManager() : nullptr;
}
} // namespace

SUISound::~SUISound() { Stop(); }

void SUISound::Set(const char* name) {
	m_Sample = name && *name ? CEngineGameApp::GetDBRef("/samples").FindChild(name) : DBRef();
}

void SUISound::ReadFromStyle(const DBRef& style, const char* key, const char* defaultName) {
	const String fallback(defaultName ? defaultName : "");
	Set(String(style.GetString(key ? key : "", fallback)).GetText());
}

void SUISound::Play(float fVolume) {
	if (m_Sample.IsNull())
		return;
	// Overwrites the link, so SetVolume and GetVolume follow this sound and no longer one started
	// earlier.
	m_Playing = PlaySample(AppAudio(), m_Sample, fVolume, 0, 0);
}

void SUISound::PlayIfIdle(float fVolume) {
	if (!m_Playing.Get())
		Play(fVolume);
}

void SUISound::Stop() {
	CAudioManager* pAudio = AppAudio();
	// The destructor comes through here as well, so an unbound slot or an absent audio manager
	// must be accepted.
	if (m_Sample.IsValid() && pAudio)
		pAudio->StopSound(m_Sample, 0.5f);
}

void SUISound::SetVolume(float fVolume) {
	if (CSound* pSound = m_Playing.Get())
		pSound->SetVolume(fVolume);
}

float SUISound::GetVolume() const {
	const CSound* pSound = m_Playing.Get();
	return pSound ? pSound->GetVolume() : 0.0f;
}

} // namespace vorn
