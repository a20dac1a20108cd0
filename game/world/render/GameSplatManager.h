/*
 * GameSplatManager.h: the splat configuration. CDBAutoSplat ("auto_splat")
 * is one automatic splat rule of the configuration's "auto" list.
 * CGameSplatManager is the application's: made with it and set up from the
 * configuration ("/game" "splat") once the database has loaded, it keeps
 * the configuration, its "list" and "auto" children and a table of splat
 * codes (two characters in one 16-bit value, 0 the empty code) whose first
 * entry, under the empty code, is the ground's material. Main thread only.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDatabase;

class CDBAutoSplat : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAutoSplat)
public:
	CDBAutoSplat();

	const String& GetSplat() const { return m_strSplat; }
	Real GetMinHeight() const { return m_fMinHeight; }
	Real GetMaxHeight() const { return m_fMaxHeight; }
	UI32 GetId() const { return m_uiId; }
	Real GetWalkDistance() const { return m_fDistWalk; }
	Real GetVisibleDistance() const { return m_fDistVis; }
	Real GetWeight() const { return m_fWeight; }
	Real GetWidth() const { return m_fWidth; }
	Real GetNoise() const { return m_fNoise; }

private:
	String m_strSplat;
	Real m_fMinHeight = 0.0f;
	Real m_fMaxHeight = 0.0f;
	UI32 m_uiId = 0;
	Real m_fDistWalk = 9999.0f;
	Real m_fDistVis = 9999.0f;
	Real m_fWeight = 0.0f;
	Real m_fWidth = 0.0f;
	Real m_fNoise = 0.0f;
};

// Registers "auto_splat" with the database (once) and enters its type name
// in the start-up list.
void RegisterSplatNodeKinds(CDatabase& database);

struct SSplatEntry {
	UI16 m_usCode = 0;
	DBRef m_Material;
	// What a splat would draw with; the entries made here leave them zero.
	float m_afData[8] = {};
};

// Two characters, the first in the low byte.
inline UI16 SplatCode(char a, char b) { return UI16(UI16(byte(a)) | UI16(byte(b)) << 8); }

// The splat table hashes a code's two characters (signed) with djb2.
struct SSplatCodeHash {
	static constexpr UI32 BUCKETS = 256;
	static UI32 Bucket(UI16 code) {
		UI32 h = 5381;
		h = h * 33 + UI32(I32(static_cast<signed char>(code & 0xFF)));
		h = h * 33 + UI32(I32(static_cast<signed char>(code >> 8)));
		return HashFold(h) & (BUCKETS - 1);
	}
};

class CGameSplatManager : public CRefObject {
public:
	CGameSplatManager() {}
	~CGameSplatManager() override;
	CGameSplatManager(const CGameSplatManager&) = delete;
	CGameSplatManager& operator=(const CGameSplatManager&) = delete;

	// Clears, keeps the configuration and its "list" and "auto" children
	// (null when missing) and adds the ground's entry under the empty code
	// ("/game.tile.material"); true.
	bool Setup(const DBRef& config);
	// Drops every entry and the three references.
	void Clear();
	// A copy under the code; false when the code is taken (the first entry
	// stays) or no room could be had.
	bool AddSplat(UI16 usCode, const SSplatEntry& entry);
	// The entry of the code, or null.
	const SSplatEntry* FindSplat(UI16 usCode) const;
	UI32 GetSplatCount() const { return m_Splats.GetCount(); }
	const DBRef& GetConfig() const { return m_Config; }
	const DBRef& GetList() const { return m_List; }
	const DBRef& GetAuto() const { return m_Auto; }

private:
	DBRef m_Config;
	DBRef m_List;
	DBRef m_Auto;
	// Entries live on the heap: the table moves its values by bytes.
	TMap<UI16, SSplatEntry*, SSplatCodeHash, TStdAllocator<256, 64>> m_Splats;
};

} // namespace vorn
