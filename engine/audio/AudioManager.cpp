#include "engine/audio/AudioManager.h"

#include "engine/audio/AudioDevice.h"
#include "engine/db/DBUrl.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"

#include <cmath>

namespace vorn {

namespace {

CAudioDevice* PlatformAudio() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetAudioDevice() : nullptr;
}

CSample* SampleOf(const DBRef& ref) {
	CRefObject* pResource = ref.IsNull() ? nullptr : ref.GetResource();
	return pResource && IsKindOf(pResource, &CSample::s_ClassDesc) ? static_cast<CSample*>(pResource) : nullptr;
}

} // namespace

CAudioManager::CAudioManager()
	: m_bWorldMuted(false), m_fMasterVolume(1.0f), m_fMusicVolume(1.0f), m_fSfxVolume(1.0f),
	  m_fInverseSpeedOfSound(1.0f / 343.2f), m_Listener(Matrix43f::Identity()), m_f3DVolumeScale(1.0f),
	  m_bRequestedLoop(true), m_pGroups(new CGroupTable()) {}

CAudioManager::~CAudioManager() {
	Clear();
	delete m_pGroups;
}

bool CAudioManager::Init() { return true; }

void CAudioManager::Shutdown() { Clear(); }

void CAudioManager::Update(Real dt) {
	for (auto& link : *m_pGroups)
		if (link.m_Value.fCooldown > 0.0f)
			link.m_Value.fCooldown -= dt;
	if (CAudioDevice* pDevice = PlatformAudio())
		pDevice->UpdateCooldowns(dt);
}

void CAudioManager::Clear() {
	PlayMusic(DBRef(), DBRef(), true);
	delete m_pGroups;
	m_pGroups = new CGroupTable();
}

SSoundGroupState CAudioManager::GetGroupState(const String& name) const {
	return m_pGroups->Find(name, SSoundGroupState());
}

CSample* CAudioManager::ResolveSample(DBRef& ref) {
	if (CSample* pSample = SampleOf(ref))
		return pSample;
	const I32 count = ref.IsNull() ? 0 : ref.GetChildCount();
	if (count <= 0)
		return nullptr;
	const String name = ref.GetName();
	const SSoundGroupState old = m_pGroups->Find(name, SSoundGroupState());
	SSoundGroupState state = old;
	const Real cooldown = ref.GetReal("cooldown", 0.0f);
	if (cooldown > 0.0f) {
		if (state.fCooldown > 0.0f)
			return nullptr;
		state.fCooldown = cooldown;
	}
	const UI32 n = UI32(count);
	const UI32 next = (UI32(state.iLastPick) + 1u) % n;
	UI32 index = next;
	if (!ref.GetBool("cycle", false)) {
		CMathDevice* pMath = GetMathDevice();
		const UI32 r = pMath ? pMath->RandomInt(n) : 0;
		index = I32(r) == state.iLastPick ? next : r;
	}
	state.iLastPick = I32(index);
	// A stored state has a pick, so the default never removes anything.
	m_pGroups->Remove(name, old);
	m_pGroups->Insert(name, state);
	ref = ref.GetChild(I32(index));
	return SampleOf(ref);
}

bool CAudioManager::SampleMatches(const CSample* pSample, const DBRef& node) {
	if (node.IsNull())
		return false;
	if (const CSample* pOwn = SampleOf(node))
		return pOwn == pSample;
	for (I32 i = 0; i < node.GetChildCount(); ++i) {
		const CSample* pChild = SampleOf(node.GetChild(i));
		if (pChild && pChild == pSample)
			return true;
	}
	return false;
}

void CAudioManager::PlayMusic(const DBRef& left, const DBRef& right, bool bLoop) {
	m_RequestedLeft = left;
	m_RequestedRight = right;
	m_bRequestedLoop = bLoop;
}

void CAudioManager::SetActive(bool bActive) {
	CAudioDevice* pDevice = PlatformAudio();
	if (!pDevice)
		return;
	if (bActive)
		pDevice->ResumeOutput();
	else
		pDevice->PauseOutput();
}

void CAudioManager::SetListener(const Matrix43f& transform, Real dt) {
	if (dt > 0.0f) {
		const Vec3f velocity = PositionDelta(m_Listener.Row(3), transform.Row(3)) * (1.0f / dt);
		const Real a = 1.0f - std::pow(0.5f, dt * 60.0f);
		Vec3f input = velocity;
		for (I32 stage = I32(LISTENER_STAGES) - 1; stage >= 0; --stage) {
			Vec3f& v = m_aListenerVelocity[stage];
			v = v + (input - v) * a;
			input = v;
		}
	} else {
		for (Vec3f& v : m_aListenerVelocity)
			v = Vec3f(0.0f, 0.0f, 0.0f);
	}
	m_Listener = transform;
}

} // namespace vorn

namespace vorn {

namespace {

String RequestLine(const char* operation, const DBRef& sample, Real value) {
	String line;
	String path;
	DBUrl url;
	if (sample.GetUrl(url))
		path = url.ToString();
	line.Format("%s %s %g", operation, path.GetText(), double(value));
	return line;
}

} // namespace

UI32 CAudioManager::PlaySample(const DBRef& sample, Real volume, Real pitch, Real fadeIn) {
	if (sample.IsNull())
		return 0;
	String line = RequestLine("PlaySample", sample, volume);
	String rest;
	rest.Format(" %g %g", double(pitch), double(fadeIn));
	line.Append(rest);
	m_aSoundRequests.Add(line);
	return m_uiNextSound++;
}

void CAudioManager::StopSound(const DBRef& sample, Real fade) { m_aSoundRequests.Add(RequestLine("StopSound", sample, fade)); }

void CAudioManager::StopSoundAll(const DBRef& sample, Real fade) {
	m_aSoundRequests.Add(RequestLine("StopSoundAll", sample, fade));
}

void CAudioManager::StopAll(bool bIncludeMusic) {
	String line;
	line.Format("StopAll %d", bIncludeMusic ? 1 : 0);
	m_aSoundRequests.Add(line);
}

void CAudioManager::FadeOutAll(bool bIncludeMusic, Real fade) {
	String line;
	line.Format("FadeOutAll %d %g", bIncludeMusic ? 1 : 0, double(fade));
	m_aSoundRequests.Add(line);
}

void CAudioManager::StopMusic() {
	m_RequestedLeft = DBRef();
	m_RequestedRight = DBRef();
	m_aSoundRequests.Add(String("StopMusic"));
}

} // namespace vorn
