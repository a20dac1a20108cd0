/*
 * LeaderboardReader.h: the values that carry leaderboard data between the
 * game service's device and the game: one score (SLeaderboardScore), the
 * reference to a leaderboard (SLeaderboardRequest), a player of the service
 * (CLeaderboardUser) and one page of a leaderboard's scores
 * (CLeaderboardReader), with the list operations the service keeps its
 * pending scores by. Plain values: result queues copy them, listeners copy
 * what they keep.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/BitArray.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

// The leaderboard every leaderboard operation names.
struct SLeaderboardRequest {
	I32 m_iID = 0;
	// The board's name; on the platform's service, its identifier.
	String m_strName;
	// Every maker in the program sets "null".
	String m_strExtra;
};

// One score of one player on one leaderboard.
struct SLeaderboardScore {
	enum : UI32 {
		FLAG_LOCAL = 0x01,
		FLAG_FLOAT = 0x02,
		FLAG_DISPLAY_NAME = 0x04,
		FLAG_DATA = 0x10,
		FLAG_PLATFORM = 0x20,
		FLAG_FILLED = 0x40,
	};

	SLeaderboardScore() : m_data(0, true, 64) {}
	SLeaderboardScore(const SLeaderboardScore& other);
	SLeaderboardScore& operator=(const SLeaderboardScore& other);

	// Same player id (exact) and same integer value; nothing else counts.
	bool operator==(const SLeaderboardScore& other) const;
	void SetDisplayName(const String& name);
	bool IsFloat() const { return (m_uFlags & FLAG_FLOAT) != 0; }

	String m_strPlayerID;
	I32 m_iRank = 0;
	I64 m_iValue = 0;
	float m_fValue = 0.0f;
	UI32 m_uFlags = 0;
	I32 m_iTag = 0;
	UI64 m_uContext = 0;
	I32 m_iScoreType = 0;
	String m_strDisplayName;
	// Travels with a copy only under FLAG_DATA.
	CMemoryStream m_data;
};

// Lower float scores and higher integer scores are better.
bool IsBetterThanAll(const TArray<SLeaderboardScore>& list, const SLeaderboardScore& entry);
// True when at least one was removed.
bool RemoveWorse(TArray<SLeaderboardScore>& list, const SLeaderboardScore& entry);
bool RemoveFirstEqual(TArray<SLeaderboardScore>& list, const SLeaderboardScore& entry);

// The 8-bit copy of a 16-bit text: the low byte of every unit.
String NarrowText(const StringW& text);

// A player of the game service. Held by value in result records and the
// device's friend list; the count is not used for ownership there.
class CLeaderboardUser : public CRefObject {
public:
	enum : UI32 {
		BIT_FILLED = 0,
		BIT_FRIEND = 2,
		BIT_AUTHENTICATED = 3,
		BIT_UNDERAGE = 4,
		BIT_ALIAS = 6,
		BIT_SCORE = 7,
		BIT_LOCAL = 8,
	};
	struct SScore {
		I64 score = 0;
		UI64 userData = 0;
		UI32 rank = 0;
	};

	void SetID(const StringW& id);
	void SetDisplayName(const StringW& name);
	void SetAlias(const StringW& alias);
	void SetScore(I64 score, I32 rank, UI64 context);
	void GetScore(I64& score, I32& rank, UI64& context) const;
	I64 GetScoreValue() const { return m_score.score; }

	String m_strID;
	String m_strAlias;
	String m_strDisplayName;
	String m_strPassword;
	String m_strEmail;
	String m_strAvatarURL;
	UI64 m_uiGamerScore = 0;
	UI64 m_UID = 0;
	StringW m_wstrXUID;
	StringW m_wstrMotto;
	StringW m_wstrDisplayName;
	StringW m_wstrID;
	StringW m_wstrAlias;
	SScore m_score;
	TBitArray<9> m_Flags;
};

// One page of a leaderboard's scores and the local player's own entry; asks
// the application's service for the pages beside it.
class CLeaderboardReader : public CRefObject {
	VORN_DECLARE_CLASS()

public:
	CLeaderboardReader() { m_leaderboard.m_iID = -1; }

	virtual bool HasNextPage() const { return m_bHasNext; }
	virtual bool HasPreviousPage() const { return m_bHasPrevious; }
	// Neither request looks at the flags; the page arrives later as a new
	// reader, this one stays as it is.
	virtual bool ReadNextPage();
	virtual bool ReadPreviousPage();
	virtual I32 GetNumScores() const { return I32(m_aScores.GetCount()); }
	// False, out untouched, for an index past the end.
	virtual bool GetScore(I32 index, SLeaderboardScore& out) const;

	void SetLeaderboard(const SLeaderboardRequest& leaderboard) { m_leaderboard = leaderboard; }
	void AddScore(I64 value, I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag, I32 scoreType,
		UI64 context);
	void AddScoreF(I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag, I32 scoreType,
		UI64 context, float value);
	void SetLocalScore(I64 value, I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag,
		I32 scoreType, UI64 context);
	void SetLocalScoreF(I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag, I32 scoreType,
		UI64 context, float value);

	SLeaderboardRequest m_leaderboard;
	bool m_bHasPrevious = false;
	bool m_bHasNext = false;
	I32 m_iPageSize = 0;
	I32 m_iPageStart = 0;
	I32 m_iTimeScope = 0;
	I32 m_iFilter = 0;
	TArray<SLeaderboardScore> m_aScores;
	SLeaderboardScore m_localScore;
};

} // namespace vorn
