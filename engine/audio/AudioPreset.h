/*
 * AudioPreset.h: CDBAudioPreset, the room acoustics of a place: the effect
 * buses a mix zone's bus feeds and how strongly, each send optionally scaled
 * by the squared distance between the zone and the listener. The presets
 * under "/game.audio.presets" form a registry of 256 slots by the low byte
 * of their "id", filled once on first use; the tile map and the level name
 * presets by id and by name.
 * The node kind is registered by the game application's constructor
 * (CDatabase::RegisterCreator with s_Creator). Main thread only.
 */
#pragma once

#include "engine/audio/mixer/MixBus.h"
#include "engine/db/DBNode.h"

namespace vorn {

struct SAudioPresetEntry {
	audio_soft::SMixBus* pBus;
	Real fGain;
	bool bDistanceFunction;
	Real fDistanceMin;
	Real fDistanceMax;
	Real fGainMin;
	Real fGainMax;
};

class CDBAudioPreset : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAudioPreset)
public:
	static constexpr UI32 REGISTRY_SIZE = 256;

	CDBAudioPreset();

	// One entry per child naming a mixer bus with a gain above 0.
	void LoadEntries();
	// The registry's preset of the id's low byte, loading the registry on
	// the first call; presets added later are not seen.
	static CDBAudioPreset* GetById(UI32 id);
	// The preset node of that name under "/game.audio.presets", entries not loaded.
	static CDBAudioPreset* Find(const String& name);
	// Empties the registry; the next GetById loads it again.
	static void ReleaseRegistry();

	// A new preset with this one's id and entries (the zones' working copies).
	TSmartPtr<CDBAudioPreset> CopyEntries() const;
	void SetEntryGain(audio_soft::SMixBus* pBus, Real gain);
	// The entry's gain blended by the squared distance, times gain.
	Real EvalDistanceGain(UI32 index, Real distanceSquared, Real gain) const;
	// Sets the named bus's sends from the entries: at once for a rate of 1
	// or more, else moving towards them by 1 - (1 - rate)^(dt x 60). False
	// without a mixer or such a bus.
	bool ApplyTo(const String& busName, Real rate, Real dt) const;
	// The same on a bus already found; false for null.
	bool ApplyToBus(audio_soft::SMixBus* pBus, Real rate, Real dt) const;

	UI32 GetId() const { return m_uiId; }
	const TArray<SAudioPresetEntry>& GetEntries() const { return m_aEntries; }

private:
	// The first entry for the bus, or -1.
	I32 FindEntry(const audio_soft::SMixBus* pBus) const;

	UI32 m_uiId;
	TArray<SAudioPresetEntry> m_aEntries;
};

} // namespace vorn
