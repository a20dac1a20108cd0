/*
 * AudioZones.h: CAudioZones, the mix zones of one game world. The ground is
 * cut into square cells; the first positional sound heard in a cell makes
 * it a zone, which borrows a free spare bus ("dynamic_N") and sends it into
 * the effect buses its audio preset names (the preset comes from the tile
 * under the cell, else the level's default). Sounds of the zone move onto
 * its bus; every update the zone follows its sounds' mean position and
 * scales the preset's sends by the distance to the listener. A zone whose
 * sounds all ended or fell silent frees its bus, which another zone takes
 * only once the mixer reports it idle (its effects have rung out).
 * The game world owns one and answers the preset id of a point through
 * IAudioZoneWorld, since the world sits above the audio library. It also
 * sets the freeze of world sounds while the game is frozen. Main thread only.
 */
#pragma once

#include "engine/audio/AudioPreset.h"
#include "engine/audio/Sound.h"
#include "engine/core/containers/Array.h"

namespace vorn {

namespace audio_soft {
class CAudioDeviceSoft;
struct SMixBus;
}

// What the zones ask of their game world.
class IAudioZoneWorld {
public:
	virtual ~IAudioZoneWorld() {}
	// The audio-preset id of the tile under (x, z); 0 for none.
	virtual UI32 GetAudioPresetId(Real x, Real z) const = 0;
};

struct SAudioZone {
	static constexpr UI32 SLOTS = 16;

	struct SSlot {
		TWeakRef<CSound> m_Sound;
		Vec3f m_vPosition;
	};

	void Activate(UI32 key, const String& busName, const CDBAudioPreset* pPreset);
	// False when all slots hold other living sounds.
	bool AddSound(CSound* pSound, const Vec3f& position);
	void Update(const Vec3f& listener, Real dt);
	bool HoldsSound(const CSound* pSound) const;

	bool m_bActive = false;
	UI32 m_uiCell = 0; // x in the low 16 bits, z in the high 16 bits
	Vec3f m_vCentroid;
	String m_strBus;
	// The mixer's bus of that name as last found (buses keep their place).
	audio_soft::SMixBus* m_pBus = nullptr;
	SSlot m_aSlots[SLOTS];
	UI32 m_uiLive = 0;
	// The preset's sends as given, and the copy whose gains follow distance.
	TSmartPtr<CDBAudioPreset> m_spReference;
	TSmartPtr<CDBAudioPreset> m_spWorking;
	bool m_bFresh = false;
};

class CAudioZones {
public:
	struct SSpareBus {
		String m_strName;
		I32 m_iOwner; // zone index, -1 for none
	};

	CAudioZones() {}
	CAudioZones(const CAudioZones&) = delete;
	CAudioZones& operator=(const CAudioZones&) = delete;

	// False without the software mixer; the zones then stay inert.
	bool Init(IAudioZoneWorld* pWorld, UI32 zoneCount, UI32 defaultPreset, Real cellSize);
	void SetDefaultPreset(UI32 id) { m_uiDefaultPreset = id; }
	void SetFrozen(bool bFrozen) { m_bFrozen = bFrozen; }
	// Places the audio manager's new positional sounds and updates the zones.
	void Update(const Vec3f& listener, Real dt);

	SAudioZone* FindZoneOf(const CSound* pSound);
	// The active zone of the cell, else a newly activated one; null when no
	// zone is free or no preset exists for the cell.
	SAudioZone* GetZone(UI32 key);
	// The cell key of a point: coordinates over the cell size, rounded half
	// away from zero, z in the high half.
	UI32 CellKeyOf(const Vec3f& position) const;
	static I32 CellX(UI32 key) { return I32(I16(UI16(key & 0xFFFF))); }
	static I32 CellZ(UI32 key) { return I32(I16(UI16(key >> 16))); }

	UI32 GetDefaultPreset() const { return m_uiDefaultPreset; }
	bool IsFrozen() const { return m_bFrozen; }
	const TArray<SAudioZone>& GetZones() const { return m_aZones; }
	const TArray<SSpareBus>& GetSpareBuses() const { return m_aSpare; }

private:
	void Place(CSound* pSound, const Vec3f& position);
	// Every update marks the sounds the active zones hold with a fresh
	// stamp, so that each sound asks once instead of scanning all slots of
	// all zones.
	void MarkHeld();
	void MarkHeld(const SAudioZone& zone);
	bool IsHeld(const CSound* pSound) const { return pSound->m_uiZoneMark == m_uiMark; }

	IAudioZoneWorld* m_pWorld = nullptr;
	UI32 m_uiDefaultPreset = 0;
	audio_soft::CAudioDeviceSoft* m_pMixer = nullptr;
	TArray<SSpareBus> m_aSpare;
	TArray<SAudioZone> m_aZones;
	Vec3f m_vListener;
	Real m_fCellSize = 1.0f;
	Real m_fInverseCellSize = 1.0f;
	bool m_bFrozen = false;
	UI32 m_uiMark = 0;
};

} // namespace vorn
