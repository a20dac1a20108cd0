/*
 * Plays a definition's keyframes one after another in real time. Update drives it all: a pending
 * restart runs Play, which only resets the state, then the first keyframe is entered, and a later
 * one follows when the current duration has run out. EnterKeyframe swaps sound, light and
 * attachments and copies the emissive settings, which AnimateEmissive applies to the followed
 * object each frame. Stop marks the effect finished, and Update then only keeps the sound emitter
 * ticking and the light dark.
 */
#include "game/world/effects/GameFXSequence.h"

#include "engine/platform/MathDevice.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/effects/GameFXKeyframe.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameLights.h"
#include "game/world/objects/GameObject.h"

#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kGameFXSequenceKind = {FourCC("dbQX"), "gFX_seq"};
// The game's own pi: the waves' phases are fixed by it.
constexpr Real kSequencePi = 3.1415f;

Real SequenceClamp01(Real x) { return std::fmin(std::fmax(x, 0.0f), 1.0f); }

} // namespace

namespace db {

VORN_DEFINE_DBNODE(CDBGameFX_Sequence, CDBGameFX, kGameFXSequenceKind);

CDBGameFX_Sequence::CDBGameFX_Sequence() {}

CDBGameFX_Sequence::~CDBGameFX_Sequence() {
	m_soundEmitter.Stop();
	m_spLight.Release();
}

void CDBGameFX_Sequence::Play() {
	m_bRestartPending = false;
	m_bPaused = m_bPause;
	m_bFinished = false;
	// No keyframe is current yet; the negative index makes Update enter keyframe 0.
	m_iKey = -1;
	m_fAttachmentY[0] = 0.0f;
	m_fAttachmentY[1] = 0.0f;
	m_fKeyTime = 0.0f;
	m_fTotalTime = 0.0f;
	m_fKeyDuration = 0.0f;
	const DBRef def = GetDef();
	m_bLoop = def.GetBool("loop", false);
	if (m_pWorld && def.GetBool("outdoors_only", false) && IsIndoorsAt(GetPosition()))
		Stop();
}

void CDBGameFX_Sequence::Stop() {
	CDBGameFX::Stop();
	m_bFinished = true;
	m_fKeyDuration = 0.0f;
	m_fSoundY = 0.0f;
	m_soundEmitter.Stop();
	m_spLight.Release();
}

bool CDBGameFX_Sequence::EnterKeyframe(I32 index) {
	// The index moves even when the child is no keyframe; nothing else has changed by then, so the
	// caller can still loop or stop.
	m_iKey = index;
	CDBGameFX_Keyframe* pKey = AsGameFXKeyframe(GetDef().GetChild(index).GetNode());
	if (!pKey)
		return false;
	const Real d0 = pKey->m_vDuration.x;
	const Real d1 = pKey->m_vDuration.y;
	// Durations of (0.5, 1.5) and a draw of 0.25 give 0.75 seconds; equal bounds give a fixed
	// length.
	m_fKeyDuration = d0 + (d1 - d0) * RandFloat(0.0f, 1.0f);

	// Only a looping sound is handed on as the fallback for "*". When the keyframe resolves to the
	// node already looping, it is not set again and plays on without a restart.
	const bool bLooping = m_soundEmitter.IsBound() && !m_soundEmitter.IsOneShot();
	const DBRef sound = pKey->GetSound(bLooping ? m_soundEmitter.GetSoundNode() : DBRef());
	m_fSoundY = pKey->m_fSoundY;
	const Vec3f soundAt = GetPosition() + Vec3f(0, m_fSoundY, 0);
	if (sound.IsValid()) {
		if (!(bLooping && m_soundEmitter.GetSoundNode().Get() == sound.Get()))
			m_soundEmitter.SetSoundAtPosition(
				sound, soundAt, !sound.GetBool("loop", false), DBRef(), pKey->m_fSoundDuration);
		// One-shots are started here, once per keyframe; looping sounds are played from Update,
		// which also follows position and signal.
		if (m_soundEmitter.IsOneShot())
			m_soundEmitter.PlayAt(soundAt, -1.0f, 0.0f, m_cTint.a);
	} else {
		m_soundEmitter.Stop();
	}

	m_fAttachmentY[0] = pKey->m_fEmitY;
	m_fAttachmentY[1] = pKey->m_fEmit2Y;
	const DBRef light = pKey->GetLight();
	// A keyframe without a light leaves the previous light in place.
	if (m_pWorld && light.IsValid())
		m_spLight = m_pWorld->GetLights().CreateLight(light, false);
	for (UI32 i = 0; i < 2; ++i) {
		const DBRef emitter = pKey->GetEmitter(i);
		m_spAttachment[i].Release();
		if (emitter.IsValid())
			m_spAttachment[i] = SpawnAttachment(emitter, m_vDir, Vec3f(0, m_fAttachmentY[i], 0), pKey);
	}

	if (m_pWorld)
		m_pWorld->AddRumble(GetPosition(), pKey->m_fRumble);
	if (auto* pCharacter = dynamic_cast<CGameCharacter*>(m_wpFollow.Get())) {
		if (pKey->m_iBodyMesh >= 0 && pKey->m_iBodyMesh <= 3)
			if (CFXPuppet* pPuppet = pCharacter->GetPuppet())
				pPuppet->SetBodyMesh(UI32(pKey->m_iBodyMesh));
		if (pKey->m_iSwingFlags != 0)
			pCharacter->SetSwingTrails(UI32(pKey->m_iSwingFlags));
	}
	m_cEmissive = pKey->m_cEmissive;
	m_uiEmissiveAnim = pKey->m_uiEmissiveAnim;
	// Copied rather than read from the keyframe later, because mode 6 overwrites slot 3 with its
	// drawn level.
	const Color4& p = pKey->m_cEmissiveParams;
	m_afEmissiveParams[0] = p.a;
	m_afEmissiveParams[1] = p.r;
	m_afEmissiveParams[2] = p.g;
	m_afEmissiveParams[3] = p.b;
	return true;
}

Real CDBGameFX_Sequence::EmissiveLevel(bool bChanged, Real t, Real dt) {
	Real* p = m_afEmissiveParams;
	const Real s = std::sin(p[3] * t);
	switch (m_uiEmissiveAnim) {
	case 2:
		// Modes 2 to 5 shape one sine, p1 + p2 * sin(p3 * t). With p1 = 0 and p2 = 1, mode 2 peaks
		// twice a wave, while mode 4 stays dark for the negative half; 3 and 5 are their inverses.
		return SequenceClamp01(std::fabs(p[1] + p[2] * s));
	case 3:
		return SequenceClamp01(1.0f - std::fabs(p[1] + p[2] * s));
	case 4:
		return SequenceClamp01(p[1] + p[2] * s);
	case 5:
		return 1.0f - SequenceClamp01(p[1] + p[2] * s);
	case 6: {
		// A flicker that holds each drawn level for 1/p0 seconds of play.
		if (p[0] > 0.0f) {
			// With p0 = 10 a step lasts 0.1 seconds: going from t = 0.09 to 0.11 moves the
			// truncated product from 0 to 1 and draws anew. bChanged forces a draw, since slot 3
			// then holds the keyframe's own value and no level.
			if (!bChanged && std::trunc(p[0] * t) == std::trunc(p[0] * (t - dt)))
				return p[3];
			p[3] = SequenceClamp01(RandFloat(p[1], p[2]));
			return p[3];
		}
		return SequenceClamp01(RandFloat(p[1], p[2]));
	}
	case 7: {
		const Real a = std::sin(p[1] * t);
		const Real b = std::sin(p[2] * t + kSequencePi * 0.5f);
		const Real c = std::sin(kSequencePi * 0.75f + p[3] * t);
		// The mean of three sines, mapped to 0..1; p0 blends from it towards their mapped product.
		// For a = b = 1 and c = -1 the mean is 0.667 and the product 0, so p0 = 0.5 gives 0.333.
		const Real m = (a + b + c + 3.0f) * (1.0f / 6.0f);
		return m + p[0] * ((a * b * c + 1.0f) * 0.5f - m);
	}
	default:
		return 1.0f;
	}
}

void CDBGameFX_Sequence::AnimateEmissive(bool bChanged, Real dt) {
	CSGObject* pFollow = m_wpFollow.Get();
	auto* pObject = dynamic_cast<CGameObject*>(pFollow);
	auto* pCharacter = pObject ? nullptr : dynamic_cast<CGameCharacter*>(pFollow);
	if (!pObject && !pCharacter)
		return;
	const Vec3f e = pObject ? pObject->GetEmissiveColour() : pCharacter->GetGlowColor();
	const Real w = EmissiveLevel(bChanged, m_fTotalTime, dt);
	const Real k = m_cEmissive.a;
	const Vec3f target(m_cEmissive.r * w, m_cEmissive.g * w, m_cEmissive.b * w);
	// Closes the fraction k of the gap each call: from 0 towards 1 with k = 0.25 it reads 0.25,
	// then 0.4375. The pace therefore depends on the frame rate, and k = 0 leaves the colour
	// alone.
	const Vec3f colour = e + (target - e) * k;
	if (pObject)
		pObject->SetEmissiveColour(colour.x, colour.y, colour.z);
	else
		pCharacter->SetGlowColor(colour);
}

void CDBGameFX_Sequence::Update(Real dt) {
	m_bPositioned = true;
	if (m_soundEmitter.IsBound())
		m_soundEmitter.Play(dt);
	bool bRuns = !m_bFinished;
	if (bRuns && m_bRestartPending) {
		Play();
		// Read again because Play may have stopped an outdoors-only effect that stands indoors.
		bRuns = !m_bFinished;
	}
	// A negative channel needs no world, channel 0 needs a world but no signal, and higher
	// channels need a signal above 0.
	if (bRuns && (m_bPaused || (m_iChannel >= 0 && !m_pWorld) || (m_iChannel >= 1 && !(GetSignalValue() > 0.0f))))
		bRuns = false;
	if (!bRuns) {
		// Finished, held or gated: dark, and nothing moves.
		if (m_spLight)
			m_spLight->m_fIntensity = 0.0f;
		return;
	}
	// If child 0 is no keyframe, the next running Update finds a zero duration and moves on from
	// there.
	if (m_iKey < 0 && !EnterKeyframe(0))
		return;
	m_fTotalTime += dt;
	m_fKeyTime += dt;
	bool bChanged = false;
	// A duration of 0.5 reached at 0.53 carries 0.03 over. The subtraction must come before
	// EnterKeyframe, which replaces the duration.
	if (m_fKeyTime >= m_fKeyDuration) {
		// One keyframe a frame at most; the rest of the time carries over.
		m_fKeyTime -= m_fKeyDuration;
		if (!EnterKeyframe(m_iKey + 1) && !(m_bLoop && EnterKeyframe(0))) {
			Stop();
			return;
		}
		bChanged = true;
	}
	// Runs after the keyframe switch so that new attachments are updated in the same frame, and
	// before the light and sound read the position.
	CDBGameFX::Update(dt);
	Real c = 0.0f;
	if (m_pWorld)
		c = m_iChannel <= 0 ? 1.0f : GetSignalValue();
	if (m_spLight) {
		m_spLight->m_fIntensity = c;
		m_spLight->SetPosition(GetPosition());
	}
	if (m_soundEmitter.IsBound() && !m_soundEmitter.IsOneShot())
		m_soundEmitter.PlayAt(GetPosition(), -1.0f, 0.0f, c * m_cTint.a);
	if (m_uiEmissiveAnim != 0)
		AnimateEmissive(bChanged, dt);
}

} // namespace db

} // namespace vorn
