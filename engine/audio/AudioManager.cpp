/*
 * Runs the game's sounds on top of the audio device: a playing list, a stopping list and a pair of
 * music sounds. AddToPlaying lists a sound, and it moves to the stopping list when it ends, is
 * dropped or is stopped, leaving that list once its voice has stopped. Music requests are only
 * noted by PlayMusic and carried out by UpdateMusic, which fades the old pair out before starting
 * the new one. Group nodes are resolved to one child sample by ResolveSample, with cooldown and
 * last pick kept in the group table that Update counts down.
 */
#include "engine/audio/AudioManager.h"

#include "engine/audio/AudioDevice.h"
#include "engine/db/DBResource.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"

#include <cmath>
#include <utility>

namespace vorn {

namespace {

// Null when there is no platform or it has no device, so callers test the result.
CAudioDevice* PlatformAudio() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetAudioDevice() : nullptr;
}

// Also null when the node's resource is not loaded or is not a sample; the kind test must come
// before the cast.
CSample* SampleOf(const DBRef& ref) {
	CRefObject* pResource = ref.IsNull() ? nullptr : ref.GetResource();
	return pResource && IsKindOf(pResource, &CSample::s_ClassDesc) ? static_cast<CSample*>(pResource) : nullptr;
}

CAudioManager* s_pManager = nullptr;
FSoundActorCreator s_pActorCreator = nullptr;

// Below this product of the effects and master volumes the voice queue is
// silent and is emptied.
constexpr Real QUEUE_SILENCE = 0.0001f;
// How long a stopped music pair takes to fade.
constexpr Real MUSIC_STOP_FADE = 0.5f;

} // namespace

CAudioManager* AudioManager() { return s_pManager; }

CAudioManager::CAudioManager()
	: m_bWorldMuted(false), m_fMasterVolume(1.0f), m_fMusicVolume(1.0f), m_fSfxVolume(1.0f),
	  m_fInverseSpeedOfSound(1.0f / 343.2f), m_Listener(Matrix43f::Identity()), m_f3DVolumeScale(1.0f),
	  m_bRequestedLoop(true), m_bMusicInterrupted(false), m_pGroups(new CGroupTable()), m_pObjectLoader(nullptr) {
	s_pManager = this;
}

CAudioManager::~CAudioManager() {
	// Clear comes first because it still uses the voice manager and puts a new group table in
	// place, which is the one deleted below.
	Clear();
	ReleaseCompanions();
	delete m_pGroups;
	// A manager made later has taken over the pointer, and destroying an older one must not clear
	// it.
	if (s_pManager == this)
		s_pManager = nullptr;
}

bool CAudioManager::Init() {
	// These exist only between Init and Shutdown, which is why Update and Clear test them before
	// use.
	m_spCollision = new CCollisionSound(this);
	m_spSkid = new CSkidSound(this);
	m_spVoices = new CVoiceManager(this);
	return true;
}

void CAudioManager::Shutdown() {
	Clear();
	ReleaseCompanions();
}

void CAudioManager::ReleaseCompanions() {
	m_spCollision.Release();
	m_spSkid.Release();
	m_spVoices.Release();
}

// The creator is kept for the whole program, not per manager, so it may be set before a manager
// exists.
void CAudioManager::SetSoundActorCreator(FSoundActorCreator pCreator) { s_pActorCreator = pCreator; }

void CAudioManager::Update(Real dt) {
	for (auto& link : *m_pGroups)
		if (link.m_Value.fCooldown > 0.0f)
			link.m_Value.fCooldown -= dt;
	UpdateMusic(dt);
	if (CAudioDevice* pDevice = PlatformAudio())
		pDevice->UpdateCooldowns(dt);
	if (m_spVoices) {
		// With effects at 0.01 and master at 0.005 the product is 0.00005, so the queue is
		// emptied; at 0.5 each it is 0.25 and the queue runs.
		if (m_fSfxVolume * m_fMasterVolume < QUEUE_SILENCE)
			m_spVoices->Clear();
		else
			m_spVoices->Update();
	}
	UpdatePlaying(dt);
	if (m_spCollision)
		m_spCollision->Update(dt);
	if (m_spSkid)
		m_spSkid->Update(dt);
	// Runs after the playing pass, so a sound moved to the stopping list there is handled in the
	// same update.
	UpdateStopping(dt);
}

void CAudioManager::UpdatePlaying(Real dt) {
	CAudioDevice* pDevice = PlatformAudio();
	const I32 activeVoices = pDevice ? pDevice->GetActiveVoiceCount() : 0;
	const bool bEffectsOn = m_fSfxVolume * m_fMasterVolume != 0.0f;
	// The next sound is taken first and this one held, so a sound may leave
	// the list during its own step.
	TSmartPtr<CSound> spSound(m_Playing.GetFirst());
	while (spSound) {
		TSmartPtr<CSound> spNext(spSound->GetNext());
		CSound* pSound = spSound;
		// The step comes first, so the tests for the end and for a gain of 0 see this frame's
		// state.
		pSound->Update(dt);
		if (pSound->HasFinished()) {
			MoveToStopping(pSound, 0.0f);
		} else if (pSound->m_fCurrentGain == 0.0f) {
			// A silent sound holds no playing voice.
			if (pSound->m_bFreeze)
				pSound->PauseVoice();
			else
				pSound->StopVoiceForSilence();
		} else if (!pSound->IsPlaying()) {
			// Music may start while effects are muted, but the voice limit applies to it as well.
			// The voice count was read before the loop, so sounds started in this pass do not
			// raise it.
			if ((bEffectsOn || pSound->m_bMusic) && activeVoices <= MAX_STARTING_VOICES)
				pSound->Start();
			else
				MoveToStopping(pSound, 0.0f); // dropped, not queued
		}
		spSound = std::move(spNext);
	}
}

void CAudioManager::UpdateStopping(Real dt) {
	TSmartPtr<CSound> spSound(m_Stopping.GetFirst());
	while (spSound) {
		TSmartPtr<CSound> spNext(spSound->GetNext());
		CSound* pSound = spSound;
		// Only a smooth sound that is still playing and not yet faded out goes on being stepped;
		// every other one has its voice stopped now.
		if (pSound->m_bSmooth && !pSound->IsFadedOut() && pSound->IsPlaying()) {
			pSound->Update(dt);
		} else {
			// The voice may not report itself stopped at once; the sound then stays listed and is
			// asked again at the next update.
			pSound->StopVoice();
			if (pSound->IsVoiceStopped())
				m_Stopping.Remove(pSound);
		}
		spSound = std::move(spNext);
	}
}

void CAudioManager::Clear() {
	// The fade begun here is not heard out, as both lists are emptied right after. The call
	// matters because it drops the music pair and the pending request.
	StopMusic();
	m_Playing.Clear();
	m_Stopping.Clear();
	if (m_spVoices)
		m_spVoices->Clear();
	delete m_pGroups;
	// Replaced at once, so the table pointer is never null for Update or ResolveSample. All group
	// cooldowns and last picks are forgotten.
	m_pGroups = new CGroupTable();
}

// ---- playing ----------------------------------------------------------------------------

TSmartPtr<CSound> CAudioManager::CreateSound(CSample* pSample) {
	if (!pSample)
		return TSmartPtr<CSound>();
	CAudioDevice* pDevice = PlatformAudio();
	// Without a device the sound is still created, over a null reference; only a null sample gives
	// no sound.
	return TSmartPtr<CSound>(new CSound(pDevice ? pDevice->CreateSoundRef(pSample) : nullptr, this));
}

TSmartPtr<CSound> CAudioManager::CreateSound3D(CSample* pSample, const Vec3f& position) {
	if (!pSample)
		return TSmartPtr<CSound>();
	CAudioDevice* pDevice = PlatformAudio();
	return TSmartPtr<CSound>(new CSound3D(pDevice ? pDevice->CreateSoundRef(pSample) : nullptr, this, position));
}

TSmartPtr<CSound> CAudioManager::CreateSoundActor(CSample* pSample, CSGObject* pObject) {
	// Actor sounds need a creator set through SetSoundActorCreator; until then this gives none.
	if (!pSample || !s_pActorCreator)
		return TSmartPtr<CSound>();
	CAudioDevice* pDevice = PlatformAudio();
	return TSmartPtr<CSound>(s_pActorCreator(pDevice ? pDevice->CreateSoundRef(pSample) : nullptr, this, pObject));
}

TWeakRef<CSound> CAudioManager::PlaySound(CSample* pSample, bool bLoop, Real volume, Real pitch, Real fadeIn) {
	TSmartPtr<CSound> spSound = CreateSound(pSample);
	if (!spSound)
		return TWeakRef<CSound>();
	spSound->SetVolume(volume);
	spSound->SetPitch(pitch);
	spSound->m_fFadeInTime = fadeIn;
	// A sample that loops always does; the caller may make any sound loop
	// (the music does).
	if (bLoop)
		spSound->m_bLoop = true;
	spSound->Play(false);
	return TWeakRef<CSound>(spSound.Get());
}

TWeakRef<CSound> CAudioManager::PlaySound3D(
	CSample* pSample, const Vec3f& position, Real volume, Real rangeScale, Real pitch) {
	TSmartPtr<CSound> spSound = CreateSound3D(pSample, position);
	if (!spSound)
		return TWeakRef<CSound>();
	spSound->SetVolume(volume);
	// The sample cannot be null here, since a null one gave no sound above. A sample range of 20
	// with a scale of 1.5 gives 30.
	spSound->m_fRange = pSample->GetParams().m_fRange * rangeScale;
	spSound->SetPitch(pitch);
	spSound->Play(false);
	return TWeakRef<CSound>(spSound.Get());
}

CSound* CAudioManager::PlaySoundOnActor(
	CSample* pSample, CSGObject* pObject, Real volume, Real rangeScale, Real pitch) {
	TSmartPtr<CSound> spSound = CreateSoundActor(pSample, pObject);
	if (!spSound)
		return nullptr;
	spSound->SetVolume(volume);
	spSound->m_fRange = pSample->GetParams().m_fRange * rangeScale;
	spSound->SetPitch(pitch);
	spSound->Play(false);
	// A raw pointer does not keep the sound alive, so it is returned only while a list holds the
	// sound. Otherwise the caller gets null, not a pointer to something destroyed on return.
	return spSound->GetList() ? spSound.Get() : nullptr;
}

void CAudioManager::AddToPlaying(CSound* pSound) {
	if (!pSound || pSound->GetList() == &m_Playing)
		return;
	pSound->SetManager(this);
	// A sound may come back here from the stopping list; with both flags cleared it counts as not
	// yet started.
	pSound->m_bStarted = false;
	pSound->m_bSilenced = false;
	m_Playing.PushFront(pSound);
	pSound->Update(0.0f);
}

// ---- stopping ---------------------------------------------------------------------------

void CAudioManager::MoveToStopping(CSound* pSound, Real fadeOut) {
	pSound->BeginStop(fadeOut);
	m_Stopping.PushFront(pSound);
}

void CAudioManager::StopSoundObject(CSound* pSound, Real fadeOut) {
	// A sound already stopping is left alone, so a second stop does not restart or change its
	// fade.
	if (pSound && pSound->GetList() == &m_Playing)
		MoveToStopping(pSound, fadeOut);
}

void CAudioManager::StopMatching(const DBRef& node, Real fadeOut, bool bAll) {
	TSmartPtr<CSound> spSound(m_Playing.GetFirst());
	while (spSound) {
		TSmartPtr<CSound> spNext(spSound->GetNext());
		// New sounds are put at the front of the list, so without bAll the match that stops is the
		// one added most recently.
		if (SampleMatches(spSound->GetSample(), node)) {
			MoveToStopping(spSound, fadeOut);
			if (!bAll)
				return;
		}
		spSound = std::move(spNext);
	}
}

void CAudioManager::StopSound(const DBRef& node, Real fadeOut) { StopMatching(node, fadeOut, false); }

void CAudioManager::StopSoundAll(const DBRef& node, Real fadeOut) { StopMatching(node, fadeOut, true); }

void CAudioManager::FadeOutAll(bool bIncludeMusic, Real fadeOut) {
	TSmartPtr<CSound> spSound(m_Playing.GetFirst());
	while (spSound) {
		TSmartPtr<CSound> spNext(spSound->GetNext());
		if (bIncludeMusic || !spSound->m_bMusic)
			MoveToStopping(spSound, fadeOut);
		spSound = std::move(spNext);
	}
}

void CAudioManager::StopAll(bool bIncludeMusic) { FadeOutAll(bIncludeMusic, 0.0f); }

// ---- music ------------------------------------------------------------------------------

void CAudioManager::StopMusic() {
	StopSoundObject(m_spMusicLeft, MUSIC_STOP_FADE);
	StopSoundObject(m_spMusicRight, MUSIC_STOP_FADE);
	m_spMusicLeft.Release();
	m_spMusicRight.Release();
	// Current and requested nodes both end up null, so UpdateMusic sees no change to carry out and
	// does not bring the old music back.
	m_MusicLeft = DBRef();
	m_MusicRight = DBRef();
	PlayMusic(DBRef(), DBRef(), true);
}

TWeakRef<CSound> CAudioManager::CreateMusicSound(const DBRef& node, bool bLoop) {
	// ResolveSample moves its reference to the picked child. Working on a copy keeps the requested
	// node as the group, which UpdateMusic stores and compares.
	DBRef ref = node;
	CSample* pSample = ResolveSample(ref);
	return pSample ? PlaySound(pSample, bLoop, 1.0f, 0.0f, 0.0f) : TWeakRef<CSound>();
}

void CAudioManager::UpdateMusic(Real dt) {
	CSound* const apSounds[2] = {m_spMusicLeft, m_spMusicRight};
	CAudioDevice* pDevice = PlatformAudio();
	if (pDevice && pDevice->IsOtherMusicPlaying()) {
		if (m_MusicLeft.IsValid())
			for (CSound* pSound : apSounds)
				if (pSound)
					pSound->Stop();
		// Remembered so that the first update after the other music ends plays the pair again.
		// Until then no fade or change of music takes place.
		m_bMusicInterrupted = true;
		return;
	}
	if (!m_MusicLeft.IsValid() || m_bMusicInterrupted) {
		m_bMusicInterrupted = false;
		for (CSound* pSound : apSounds)
			if (pSound)
				pSound->Play(false);
	}
	Real target = 0.0f;
	// The left node stands for the pair: a change is recognised by it alone. While one is pending
	// the target stays 0, which fades the old pair out.
	if (m_RequestedLeft.GetNode() == m_MusicLeft.GetNode()) {
		target = m_RequestedLeft.IsValid() ? m_fMusicVolume * m_fMasterVolume : 0.0f;
	} else if (!m_spMusicLeft || m_spMusicLeft->GetVolume() == 0.0f) {
		// The old pair has faded out: cut over to the new one at volume 0.
		StopSoundObject(m_spMusicLeft, 0.0f);
		StopSoundObject(m_spMusicRight, 0.0f);
		m_MusicLeft.UnloadResources();
		m_MusicRight.UnloadResources();
		// Loading has to come before CreateMusicSound, because ResolveSample finds a sample only
		// on a node whose resource is loaded.
		m_RequestedLeft.LoadResources(m_pObjectLoader, 0);
		m_RequestedRight.LoadResources(m_pObjectLoader, 0);
		m_spMusicLeft = CreateMusicSound(m_RequestedLeft, m_bRequestedLoop).Get();
		m_spMusicRight = CreateMusicSound(m_RequestedRight, m_bRequestedLoop).Get();
		// From here requested and current nodes agree, so the following updates raise the new pair
		// from 0 to the music volume.
		m_MusicLeft = m_RequestedLeft;
		m_MusicRight = m_RequestedRight;
		const Real aPan[2] = {-1.0f, 1.0f};
		// Fetched again because apSounds still points at the old pair.
		CSound* const apNew[2] = {m_spMusicLeft, m_spMusicRight};
		for (UI32 side = 0; side < 2; ++side) {
			if (CSound* pSound = apNew[side]) {
				pSound->m_bMusic = true;
				pSound->m_fPan = aPan[side];
				pSound->SetVolume(0.0f);
			}
		}
	}
	if (!m_spMusicLeft || !m_spMusicRight)
		return;
	const Real v = m_spMusicLeft->GetVolume();
	// Moves by dt, a full volume step per second, and stops exactly at the target: 0.38 with a
	// step of 0.033 towards 0.4 gives 0.4, not 0.413. Landing exactly on 0 matters, since the
	// change of music above waits for a volume equal to 0.
	const Real faded = target > v ? (v + dt < target ? v + dt : target) : (v - dt > target ? v - dt : target);
	if (faded != v) {
		m_spMusicLeft->SetVolume(faded);
		m_spMusicRight->SetVolume(faded);
	}
}

SSoundGroupState CAudioManager::GetGroupState(const String& name) const {
	return m_pGroups->Find(name, SSoundGroupState());
}

CSample* CAudioManager::ResolveSample(DBRef& ref) {
	if (CSample* pSample = SampleOf(ref))
		return pSample;
	const I32 count = ref.IsNull() ? 0 : ref.GetChildCount();
	if (count <= 0) {
		ReportUnloaded(ref);
		return nullptr;
	}
	const String name = ref.GetName();
	// The state is kept under the node's own name, not its path, so groups with the same name
	// share cooldown and last pick.
	const SSoundGroupState old = m_pGroups->Find(name, SSoundGroupState());
	SSoundGroupState state = old;
	const Real cooldown = ref.GetReal("cooldown", 0.0f);
	if (cooldown > 0.0f) {
		// A refused request leaves the stored state alone, so asking repeatedly does not prolong
		// the cooldown.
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
		// A roll equal to the last pick moves on to the next child, so a group of two or more does
		// not repeat itself. With three children and a last pick of 1, a roll of 1 becomes 2,
		// while 0 and 2 stand.
		index = I32(r) == state.iLastPick ? next : r;
	}
	state.iLastPick = I32(index);
	// A stored state has a pick, so the default never removes anything.
	m_pGroups->Remove(name, old);
	// Stored before the child's sample is checked, so an unloaded child still uses up its turn and
	// starts the cooldown.
	m_pGroups->Insert(name, state);
	// The caller's reference now names the child that was picked, not the group.
	ref = ref.GetChild(I32(index));
	CSample* pSample = SampleOf(ref);
	if (!pSample)
		ReportUnloaded(ref);
	return pSample;
}

void CAudioManager::ReportUnloaded(const DBRef& ref) {
	// Only a sample node promises a sound; a plain node is no sample at all.
	const CDBNode* pNode = ref.IsNull() ? nullptr : ref.GetNode();
	if (!pNode || !IsKindOf(pNode, &CDBSample::s_ClassDesc))
		return;
	// The node's path from the root, "/game.audio.sounds.tone", as a
	// console line names it.
	String path;
	// Built from the node upwards, each parent's name going in front. The root has no valid
	// parent, so its name is left out.
	for (DBRef node = ref; node.IsValid() && node.GetParent().IsValid(); node = node.GetParent())
		path = path.IsEmpty() ? node.GetName() : node.GetName() + "." + path;
	path = String("/") + path;
	// Each path is logged once per manager; otherwise a sound requested every frame would flood
	// the log.
	for (const String& reported : m_aUnloadedReported)
		if (reported == path)
			return;
	m_aUnloadedReported.Add(path);
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage("sound : sample '%s' is not loaded and plays nothing.", path.GetText());
}

bool CAudioManager::SampleMatches(const CSample* pSample, const DBRef& node) {
	if (node.IsNull())
		return false;
	// A node with its own sample matches by identity only, so a variant over the same data does
	// not count.
	if (const CSample* pOwn = SampleOf(node))
		return pOwn == pSample;
	// For a group only direct children are compared; deeper levels are not searched.
	for (I32 i = 0; i < node.GetChildCount(); ++i) {
		const CSample* pChild = SampleOf(node.GetChild(i));
		if (pChild && pChild == pSample)
			return true;
	}
	return false;
}

void CAudioManager::PlayMusic(const DBRef& left, const DBRef& right, bool bLoop) {
	// Nothing is loaded or started here. UpdateMusic acts on the request, and a null pair means
	// fading to silence.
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

Vec3f CAudioManager::PositionDelta(const Vec3f& from, const Vec3f& to) const {
	Vec3f d = to - from;
	if (!m_bWrap)
		return d;
	Real* const axes[3] = {&d.x, &d.y, &d.z};
	const Real sizes[3] = {m_vWrapBox.x, m_vWrapBox.y, m_vWrapBox.z};
	// Gives the shortest way round the box: with a size of 100 a distance of 70 becomes -30. Axes
	// of size 0 or less do not wrap, and an infinite distance is skipped because remainder would
	// turn it into NaN.
	for (UI32 i = 0; i < 3; ++i)
		if (sizes[i] > 0.0f && std::isfinite(*axes[i]))
			*axes[i] = std::remainder(*axes[i], sizes[i]);
	return d;
}

void CAudioManager::SetWrapBox(const Vec3f& size) {
	m_vWrapBox = size;
	m_bWrap = size.x > 0.0f || size.y > 0.0f || size.z > 0.0f;
}

void CAudioManager::SetListener(const Matrix43f& transform, Real dt) {
	if (dt > 0.0f) {
		// The wrapped distance keeps a crossing of the box edge from looking like a leap: from 98
		// to 2 in a box of 100 is 4, not -96.
		const Vec3f velocity = PositionDelta(m_Listener.Row(3), transform.Row(3)) * (1.0f / dt);
		// Half of the difference is closed every 1/60 s whatever the frame rate: a is 0.5 for a
		// step of 1/60 and 0.75 for 1/30.
		const Real a = 1.0f - std::pow(0.5f, dt * 60.0f);
		Vec3f input = velocity;
		// The stages are chained, each smoothing the result of the one before, so index 0 holds
		// the smoothest velocity.
		for (I32 stage = I32(LISTENER_STAGES) - 1; stage >= 0; --stage) {
			Vec3f& v = m_aListenerVelocity[stage];
			v = v + (input - v) * a;
			input = v;
		}
	} else {
		// No speed can be worked out without elapsed time, so the listener is placed at rest and
		// earlier motion is forgotten.
		for (Vec3f& v : m_aListenerVelocity)
			v = Vec3f(0.0f, 0.0f, 0.0f);
	}
	// Stored last, since the velocity above needs the previous position.
	m_Listener = transform;
}

} // namespace vorn
