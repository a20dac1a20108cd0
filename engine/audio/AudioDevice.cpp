/*
 * Keeps the list of loaded samples and hands them out by name and play parameters, calling the
 * loader only when no listed sample has the name. A sample node's request enters through
 * LoadSampleObject and goes on to FindOrCreateSample, which answers with a listed sample, a
 * variant sharing its sound data, or the result of the virtual LoadSample. Release comes back
 * through RemoveSample. The base class opens no output and loads nothing, so a playing device has
 * to override at least Init and LoadSample.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/core/object/Memory.h"

namespace vorn {

VORN_DEFINE_CLASS(CAudioData, CRefObject);
VORN_DEFINE_CLASS(CSample, CSerializable);

namespace {
UI32 s_uiOutputSampleRate = 0;
UI32 s_uiOutputBufferFrames = 0;

// Null covers both a missing reference and one without a sample, so each getter below needs one
// test before its fallback value.
const SSampleParams* ParamsOf(const CSoundRef* pRef) {
	return pRef && pRef->GetSample() ? &pRef->GetSample()->GetParams() : nullptr;
}
} // namespace

void SetOutputSampleRate(UI32 rate) { s_uiOutputSampleRate = rate; }
void SetOutputBufferFrames(UI32 frames) { s_uiOutputBufferFrames = frames; }
UI32 GetOutputSampleRate() { return s_uiOutputSampleRate; }
UI32 GetOutputBufferFrames() { return s_uiOutputBufferFrames; }

// ---- data ----------------------------------------------------------------------------

CAudioData::~CAudioData() {
	MemFree(m_pBlock);
}

void CAudioData::SetBuffer(byte* pBlock, UI32 size, I32 kind) {
	// Handing in the block already held must not free it; such a call only changes the size and
	// kind.
	if (pBlock != m_pBlock)
		MemFree(m_pBlock);
	m_pBlock = pBlock;
	m_uiSize = size;
	m_iKind = kind;
}

// ---- sample ----------------------------------------------------------------------------

CSample::~CSample() {}

TSmartPtr<CSample> CSample::CreateVariant(const CSample* pSource, const SSampleParams& params) {
	if (!pSource)
		return TSmartPtr<CSample>();
	TSmartPtr<CSample> spVariant(new CSample());
	// The data is shared, not copied. The cooldown timer is left at 0, so a variant cools down
	// separately from its source.
	spVariant->m_spData = pSource->m_spData;
	spVariant->m_strName = pSource->m_strName;
	spVariant->m_Params = params;
	return spVariant;
}

String CSoundRef::GetOutputName() const {
	return m_spSample ? m_spSample->GetParams().m_strOutput : String();
}

// ---- device ----------------------------------------------------------------------------

CAudioDevice::~CAudioDevice() {}

bool CAudioDevice::Init(I32) {
	return false;
}

void CAudioDevice::ReleaseSamples() {
	// Emptied rather than left full of null entries: nothing may search a
	// list of holes afterwards.
	while (m_aSamples.GetCount() > 0)
		m_aSamples.RemoveAt(m_aSamples.GetCount() - 1);
}

TSmartPtr<CSample> CAudioDevice::LoadSample(const String&) {
	return TSmartPtr<CSample>();
}

CSample* CAudioDevice::FindSample(const String& name) const {
	for (UI32 i = 0; i < m_aSamples.GetCount(); ++i) {
		CSample* pSample = m_aSamples[i].Get();
		if (pSample && pSample->GetName().Equals(name, false))
			return pSample;
	}
	return nullptr;
}

TSmartPtr<CSample> CAudioDevice::FindOrCreateSample(const String& name, const SSampleParams& params) {
	CSample* pFound = FindSample(name);
	if (pFound) {
		if (pFound->GetParams() == params)
			return TSmartPtr<CSample>(pFound);
		// The found sample keeps its own parameters, since other holders may be using it;
		// differing ones get a sample of their own on the list.
		TSmartPtr<CSample> spVariant = CSample::CreateVariant(pFound, params);
		m_aSamples.Add(spVariant);
		return spVariant;
	}
	TSmartPtr<CSample> spSample = LoadSample(name);
	if (!spSample)
		return spSample;
	// The name set here is what FindSample matches next time. As a sample without data is listed
	// too, a file that could not be read is not tried again on each request.
	spSample->SetParams(params);
	spSample->SetName(name);
	m_aSamples.Add(spSample);
	return spSample;
}

void CAudioDevice::RemoveSample(CSample* pSample) {
	if (!pSample)
		return;
	// The caller's hold keeps the sample alive while its voices are stopped.
	TSmartPtr<CSample> spKeep(pSample);
	StopSample(pSample);
	for (UI32 i = 0; i < m_aSamples.GetCount(); ++i) {
		// Compared by identity, not by name, so variants of the same name stay listed.
		if (m_aSamples[i].Get() == pSample) {
			m_aSamples.RemoveAt(i);
			return;
		}
	}
}

void CAudioDevice::UpdateCooldowns(Real dt) {
	for (UI32 i = 0; i < m_aSamples.GetCount(); ++i) {
		CSample* pSample = m_aSamples[i].Get();
		// A timer may end a little below 0, such as 0.01 less a step of 0.016, and then rests
		// there.
		if (pSample && pSample->m_fCooldownTimer > 0.0f)
			pSample->m_fCooldownTimer -= dt;
	}
}

Real CAudioDevice::GetSoundVolume(const CSoundRef* pRef) const {
	// Read from the sample's parameters, so all references to one sample get the same value.
	const SSampleParams* p = ParamsOf(pRef);
	return p ? p->m_fVolume : 0.0f;
}

Real CAudioDevice::GetSoundPitch(const CSoundRef* pRef) const {
	const SSampleParams* p = ParamsOf(pRef);
	return p ? p->m_fPitch : 0.0f;
}

bool CAudioDevice::IsSoundLooping(const CSoundRef* pRef) const {
	const SSampleParams* p = ParamsOf(pRef);
	return p ? p->m_bLoop : false;
}

Real CAudioDevice::GetSoundRange(const CSoundRef* pRef) const {
	const SSampleParams* p = ParamsOf(pRef);
	return p ? p->m_fRange : 0.0f;
}

Real CAudioDevice::GetSoundDoppler(const CSoundRef* pRef) const {
	const SSampleParams* p = ParamsOf(pRef);
	return p ? p->m_fDoppler : 0.0f;
}

TSmartPtr<CRefObject> CAudioDevice::LoadSampleObject(const char* path, const SSampleParams& params) {
	if (!path || !*path)
		return TSmartPtr<CRefObject>();
	TSmartPtr<CSample> spSample = FindOrCreateSample(String(path), params);
	if (!spSample || !spSample->HasData())
		return TSmartPtr<CRefObject>();
	return TSmartPtr<CRefObject>(spSample.Get());
}

void CAudioDevice::ReleaseSampleObject(CRefObject* pSample) {
	// The loader interface passes a plain CRefObject; the kind test makes the cast below valid and
	// ignores other objects.
	if (pSample && IsKindOf(pSample, &CSample::s_ClassDesc))
		RemoveSample(static_cast<CSample*>(pSample));
}

String CAudioDevice::GetSoundOutputName(const CSoundRef* pRef) const {
	return pRef ? pRef->GetOutputName() : String();
}

} // namespace vorn
