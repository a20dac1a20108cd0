/*
 * Implements the score entry, the player record and the page of scores, plus the comparisons that
 * decide which pending scores survive. A device fills a page through the Add and SetLocal methods,
 * which share Fill and then set the one value that counts, integer or float. Reading another page
 * goes back to the application's service with this page's board, scope and filter, and changes
 * nothing here. IsBetterThanAll and RemoveWorse are meant to run in that order before a new score
 * joins a list.
 */
#include "engine/platform/net/LeaderboardReader.h"

#include "engine/core/text/StringUtil.h"
#include "engine/platform/net/Leaderboards.h"
#include "engine/platform/Platform.h"

namespace vorn {

VORN_DEFINE_CLASS(CLeaderboardReader, IObject);

namespace {

constexpr I32 MAX_TEXT = 32765;

// Empties the target first, so a score without FLAG_DATA, or with no bytes, ends with an empty
// stream and keeps nothing from its earlier content.
void CopyData(CMemoryStream& to, const SLeaderboardScore& from) {
	to.Clear();
	if (!(from.m_uFlags & SLeaderboardScore::FLAG_DATA))
		return;
	const UI32 size = from.m_data.GetSize();
	if (size > 0 && from.m_data.GetData())
		to.Write(from.m_data.GetData(), size);
	to.Seek(0, 0);
}

// Sets what integer and float entries share. It leaves m_iValue alone, so the integer callers must
// set it afterwards, and they settle FLAG_FLOAT last.
void Fill(SLeaderboardScore& entry, I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag,
	I32 scoreType, UI64 context) {
	entry.m_strPlayerID = String(playerID ? playerID : "");
	entry.m_iRank = rank;
	entry.m_fValue = 0.0f;
	entry.m_uFlags = 0;
	entry.m_iScoreType = scoreType;
	if (displayName && displayName[0])
		entry.SetDisplayName(String(displayName));
	// The caller's flags are added with OR because SetDisplayName may just have set
	// FLAG_DISPLAY_NAME; a plain assignment would lose it.
	entry.m_uFlags |= flags | SLeaderboardScore::FLAG_FILLED;
	entry.m_uContext = context;
	entry.m_iTag = tag;
}

// Looked up anew for each request; null when there is no platform or it has no service, and the
// page requests then return false.
CLeaderboards* ApplicationService() {
	CPlatform* pPlatform = CPlatform::Get();
	return pPlatform ? pPlatform->GetLeaderboards() : nullptr;
}

} // namespace

// The stream is not copied with the other members: it starts empty, with the same arguments as in
// the default constructor, and CopyData then brings the bytes over.
SLeaderboardScore::SLeaderboardScore(const SLeaderboardScore& other)
	: m_strPlayerID(other.m_strPlayerID), m_iRank(other.m_iRank), m_iValue(other.m_iValue), m_fValue(other.m_fValue),
	  m_uFlags(other.m_uFlags), m_iTag(other.m_iTag), m_uContext(other.m_uContext), m_iScoreType(other.m_iScoreType),
	  m_strDisplayName(other.m_strDisplayName), m_data(0, true, 64) {
	CopyData(m_data, other);
}

SLeaderboardScore& SLeaderboardScore::operator=(const SLeaderboardScore& other) {
	// Needed for more than speed: CopyData clears its target before reading the source, so
	// assigning a score to itself would lose its data.
	if (this == &other)
		return *this;
	m_strPlayerID = other.m_strPlayerID;
	m_iRank = other.m_iRank;
	m_iValue = other.m_iValue;
	m_fValue = other.m_fValue;
	m_uFlags = other.m_uFlags;
	m_iTag = other.m_iTag;
	m_uContext = other.m_uContext;
	m_iScoreType = other.m_iScoreType;
	m_strDisplayName = other.m_strDisplayName;
	CopyData(m_data, other);
	return *this;
}

bool SLeaderboardScore::operator==(const SLeaderboardScore& other) const {
	return m_strPlayerID == other.m_strPlayerID && m_iValue == other.m_iValue;
}

void SLeaderboardScore::SetDisplayName(const String& name) {
	m_strDisplayName = name;
	if (!name.IsEmpty())
		m_uFlags |= FLAG_DISPLAY_NAME;
}

// The entry's own flag picks the value compared, so the list should hold scores of the same kind.
// Ties differ: against a pending integer 100, another 100 fails and 101 passes; against a pending
// float 12.5, another 12.5 passes and 13.0 fails. An empty list gives true.
bool IsBetterThanAll(const TArray<SLeaderboardScore>& list, const SLeaderboardScore& entry) {
	for (const SLeaderboardScore& listed : list) {
		if (entry.IsFloat() ? listed.m_fValue < entry.m_fValue : listed.m_iValue >= entry.m_iValue)
			return false;
	}
	return true;
}

bool RemoveWorse(TArray<SLeaderboardScore>& list, const SLeaderboardScore& entry) {
	bool removed = false;
	// Runs from the end so that a removal shifts only entries already checked. Testing before the
	// decrement also stops the unsigned index at 0. Equal scores stay in the list.
	for (UI32 i = list.GetCount(); i-- > 0;) {
		const SLeaderboardScore& listed = list[i];
		if (entry.IsFloat() ? listed.m_fValue > entry.m_fValue : listed.m_iValue < entry.m_iValue) {
			list.RemoveAt(i);
			removed = true;
		}
	}
	return removed;
}

bool RemoveFirstEqual(TArray<SLeaderboardScore>& list, const SLeaderboardScore& entry) {
	for (UI32 i = 0; i < list.GetCount(); ++i) {
		if (list[i] == entry) {
			list.RemoveAt(i);
			return true;
		}
	}
	return false;
}

String NarrowText(const StringW& text) {
	// Longer texts are cut: 40000 units give 32765 characters.
	const I32 n = text.GetLength() < MAX_TEXT ? text.GetLength() : MAX_TEXT;
	if (n <= 0)
		return String();
	TArray<char> bytes;
	// One extra byte holds the terminator: a text of 3 units gets 4 bytes, with the zero at index
	// 3.
	bytes.SetCount(UI32(n) + 1);
	WideToChar(bytes.GetData(), n, text.GetText());
	bytes[UI32(n)] = 0;
	String out;
	out.Assign(bytes.GetData(), n);
	return out;
}

// The wide and narrow ids must stay in step, so change them through this method and not by writing
// one field. The display name and alias follow the same rule.
void CLeaderboardUser::SetID(const StringW& id) {
	m_wstrID = id;
	m_strID = NarrowText(id);
}

void CLeaderboardUser::SetDisplayName(const StringW& name) {
	m_wstrDisplayName = name;
	m_strDisplayName = NarrowText(name);
}

void CLeaderboardUser::SetAlias(const StringW& alias) {
	m_wstrAlias = alias;
	m_strAlias = NarrowText(alias);
	m_Flags.Set(BIT_ALIAS);
}

void CLeaderboardUser::SetScore(I64 score, I32 rank, UI64 context) {
	m_score.score = score;
	// A rank of -1 is stored as 4294967295 and comes back as -1 through the cast in GetScore.
	m_score.rank = UI32(rank);
	m_score.userData = context;
	m_Flags.Set(BIT_SCORE);
}

// Does not check BIT_SCORE; before any SetScore it gives zeros, so test the bit to tell a real
// score of 0 from none.
void CLeaderboardUser::GetScore(I64& score, I32& rank, UI64& context) const {
	score = m_score.score;
	rank = I32(m_score.rank);
	context = m_score.userData;
}

bool CLeaderboardReader::ReadNextPage() {
	CLeaderboards* pService = ApplicationService();
	// The next page starts where this one ends: start 20 with size 10 asks for 30.
	return pService &&
		pService->GetScores(m_leaderboard, m_iTimeScope, m_iFilter, m_iPageStart + m_iPageSize, m_iPageSize, 0);
}

bool CLeaderboardReader::ReadPreviousPage() {
	CLeaderboards* pService = ApplicationService();
	const I32 start = m_iPageStart - m_iPageSize;
	// The start is held at 0 but the size stays full, so near the top the pages overlap: start 5
	// with size 10 asks for 0 to 9, which repeats 5 to 9.
	return pService && pService->GetScores(m_leaderboard, m_iTimeScope, m_iFilter, start < 0 ? 0 : start, m_iPageSize, 0);
}

bool CLeaderboardReader::GetScore(I32 index, SLeaderboardScore& out) const {
	if (index < 0 || UI32(index) >= m_aScores.GetCount())
		return false;
	out = m_aScores[UI32(index)];
	return true;
}

void CLeaderboardReader::AddScore(I64 value, I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag,
	I32 scoreType, UI64 context) {
	SLeaderboardScore entry;
	Fill(entry, rank, playerID, displayName, flags, tag, scoreType, context);
	entry.m_iValue = value;
	// The caller's flags may carry FLAG_FLOAT, so it is cleared after Fill. Flags 0x03 without a
	// name become 0x43 in Fill and 0x41 here.
	entry.m_uFlags &= ~UI32(SLeaderboardScore::FLAG_FLOAT);
	m_aScores.Add(entry);
}

void CLeaderboardReader::AddScoreF(I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag,
	I32 scoreType, UI64 context, float value) {
	SLeaderboardScore entry;
	Fill(entry, rank, playerID, displayName, flags, tag, scoreType, context);
	entry.m_fValue = value;
	entry.m_uFlags |= SLeaderboardScore::FLAG_FLOAT;
	m_aScores.Add(entry);
}

void CLeaderboardReader::SetLocalScore(I64 value, I32 rank, const char* playerID, const char* displayName, UI32 flags,
	I32 tag, I32 scoreType, UI64 context) {
	// Refills the same entry on every call, where AddScore appends a new one; the local player's
	// score is not added to m_aScores.
	Fill(m_localScore, rank, playerID, displayName, flags, tag, scoreType, context);
	m_localScore.m_iValue = value;
	m_localScore.m_uFlags &= ~UI32(SLeaderboardScore::FLAG_FLOAT);
}

void CLeaderboardReader::SetLocalScoreF(I32 rank, const char* playerID, const char* displayName, UI32 flags, I32 tag,
	I32 scoreType, UI64 context, float value) {
	Fill(m_localScore, rank, playerID, displayName, flags, tag, scoreType, context);
	m_localScore.m_fValue = value;
	m_localScore.m_uFlags |= SLeaderboardScore::FLAG_FLOAT;
}

} // namespace vorn
