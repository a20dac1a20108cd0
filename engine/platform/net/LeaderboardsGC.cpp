/*
 * Connects the engine's leaderboards interface to the game service, mostly by forwarding calls to
 * the bridge g_pGameCenter and converting text types on the way. Update drives it: the service's
 * waiting answers run first, then the global flags for a changed login and for pending loads are
 * turned into an OnLogin call or a load, and last the base gets its turn. Scores and achievements
 * go straight to the service, and their answers come back through a weak reference to the device.
 * The bridge and the flags are globals, so creating a device can set them up and destroying it
 * clears them for the whole program.
 */
#include "engine/platform/net/LeaderboardsGC.h"

#include "engine/core/math/Saturate.h"
#include "engine/platform/net/GameCenterImpl.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformBridge.h"

namespace vorn {
namespace ios {

VORN_DEFINE_CLASS(CLeaderboardsGC, CLeaderboards);

namespace {

gamekit::IGameKit* Kit() { return gamekit::GetGameKit(); }

// Copies by stored length, so a zero byte inside the text survives; a null text pointer becomes an
// empty string.
std::string Text(const String& text) { return text.GetText() ? std::string(text.GetText(), size_t(text.GetLength())) : std::string(); }

// Turns an empty text into "no value", so the bridge can tell a missing board from a named one.
std::optional<std::string> OptionalText(const String& text) {
	if (text.IsEmpty())
		return std::nullopt;
	return std::string(text.GetText());
}

} // namespace

// m_spSelf is a small heap cell holding this pointer. Completions keep weak references to the
// cell, which expire when the device's members are destroyed.
CLeaderboardsGC::CLeaderboardsGC(CLeaderboards* pEventTarget)
	: m_pEventTarget(pEventTarget ? pEventTarget : this), m_spSelf(std::make_shared<CLeaderboardsGC*>(this)) {
	// The local player exists when a game service is installed.
	g_bGameCenterAvailable = IsSystemVersionAtLeast("6.0") && Kit() != nullptr;
	// An existing bridge is kept and InitMe is not repeated, so the bridge is initialised with the
	// target of the device that created it.
	if (g_bGameCenterAvailable && !g_pGameCenter) {
		g_pGameCenter = std::make_shared<CGameCenterImpl>();
		g_pGameCenter->InitMe(m_pEventTarget);
	}
	if (CPlatform* pPlatform = CPlatform::Get()) {
		m_pFocusListener = new TEventListener<Event_Focus>;
		m_pFocusListener->Subscribe(pPlatform->m_evFocus, this, &CLeaderboardsGC::OnFocus);
	}
}

CLeaderboardsGC::~CLeaderboardsGC() {
	// The listener is null when the device was built without a platform; deleting null does
	// nothing.
	delete m_pFocusListener;
	if (g_pGameCenter) {
		// Close is called explicitly because reset only drops this reference; another holder of
		// the shared pointer would keep the object alive.
		g_pGameCenter->Close();
		g_pGameCenter.reset();
		// The state was the bridge's: a later device starts signed out.
		g_bPlayerAuthenticated = false;
		g_bAchievementsLoadPending = false;
		g_bLeaderboardsLoadPending = false;
		g_bAuthenticationChanged = false;
		g_bLeaderboardViewShown = false;
		g_bAchievementViewShown = false;
	}
}

void CLeaderboardsGC::OnFocus(Event_Focus& e) {
	// Only the loss of focus is passed on; gaining it needs no action here.
	if (e.m_bLost && g_pGameCenter)
		g_pGameCenter->EnteredBackground();
}

void CLeaderboardsGC::Configure(const SLeaderboardSettings& settings) {
	CLeaderboards::Configure(settings);
	if (g_pGameCenter)
		g_pGameCenter->SetupGameCenter(OptionalText(settings.m_strFriendsLeaderboard), nullptr);
}

void CLeaderboardsGC::Update(Real dt) {
	// Answers run before the flags are tested, so a flag raised by an answer is handled in the
	// same frame.
	if (gamekit::IGameKit* pKit = Kit())
		pKit->RunCompletions();
	if (g_bAuthenticationChanged) {
		// OnLogin needs a player ID from the bridge; g_bPlayerAuthenticated then decides between
		// login and logout. Without an ID the change is consumed and no OnLogin follows.
		const std::optional<std::string> id = g_pGameCenter ? g_pGameCenter->GetAuthenticatedPlayerID() : std::nullopt;
		if (id) {
			if (g_bPlayerAuthenticated)
				OnLogin(g_bGameCenterAvailable, id->c_str());
			else
				OnLogin(false, nullptr);
		}
		g_bAuthenticationChanged = false;
	}
	// The pending flag is cleared even if the bridge is absent or its load answers false, so
	// another attempt needs the flag raised again. Once the achievements count as loaded, the
	// block is skipped.
	if (g_bAchievementsLoadPending && !m_bAchievementsLoaded) {
		if (g_pGameCenter && g_bGameCenterAvailable)
			m_bAchievementsLoaded = g_pGameCenter->LoadAchievements();
		g_bAchievementsLoadPending = false;
	}
	if (g_bLeaderboardsLoadPending && !m_bLeaderboardsLoaded) {
		if (g_pGameCenter && g_bGameCenterAvailable)
			m_bLeaderboardsLoaded = g_pGameCenter->LoadLeaderboards();
		g_bLeaderboardsLoadPending = false;
	}
	// The base's per-frame work is held back until the achievements are loaded, either by the load
	// above or by a successful RaiseAchievementsRead.
	if (m_bAchievementsLoaded)
		CLeaderboards::Update(dt);
}

bool CLeaderboardsGC::ShowLeaderboardUI(const char* id) {
	if (!g_pGameCenter)
		return false;
	// A null id leaves the board unset, while an empty string is passed on as a set but empty
	// name.
	std::optional<std::string> board;
	if (id)
		board = std::string(id);
	return g_pGameCenter->ShowLeaderboardUI(board);
}

bool CLeaderboardsGC::ShowAchievementsUI() { return g_pGameCenter && g_pGameCenter->ShowAchievementsUI(); }

bool CLeaderboardsGC::IsReady() const { return g_bGameCenterAvailable && g_bPlayerAuthenticated; }

bool CLeaderboardsGC::IsAvailable() const { return g_bGameCenterAvailable; }

bool CLeaderboardsGC::IsAuthenticated() const { return g_bPlayerAuthenticated; }

bool CLeaderboardsGC::GetLocalUser(CLeaderboardUser& user) {
	gamekit::IGameKit* pKit = Kit();
	if (!IsSignedIn() || !pKit)
		return false;
	const gamekit::SLocalPlayer local = pKit->GetLocalPlayer();
	// The flags come from the service's current answer, not from the global that IsSignedIn reads.
	// The method still returns true if the two disagree, so a caller that needs a real player must
	// test BIT_FILLED.
	user.m_Flags.Set(CLeaderboardUser::BIT_FILLED, local.isAuthenticated);
	user.m_Flags.Set(CLeaderboardUser::BIT_AUTHENTICATED, local.isAuthenticated);
	user.SetDisplayName(GameKitTextToW(local.displayName));
	user.SetAlias(GameKitTextToW(local.alias));
	user.m_Flags.Set(CLeaderboardUser::BIT_UNDERAGE, local.isUnderage);
	user.m_Flags.Set(CLeaderboardUser::BIT_LOCAL);
	user.SetID(GameKitTextToW(local.playerID));
	if (g_pGameCenter) {
		// The score is taken from the bridge's stored user. If none is stored there, whatever
		// score the caller's object already had stays untouched.
		const CLeaderboardUser stored = g_pGameCenter->GetLocalUser();
		if (stored.m_Flags.IsSet(CLeaderboardUser::BIT_SCORE))
			user.SetScore(stored.m_score.score, I32(stored.m_score.rank), stored.m_score.userData);
	}
	return true;
}

const String& CLeaderboardsGC::GetPlayerAlias() {
	gamekit::IGameKit* pKit = Kit();
	// The alias is stored in a member because the method returns a reference. The next call
	// overwrites it, so a caller that wants to keep the text must copy it.
	m_strAlias = pKit ? String(pKit->GetLocalPlayer().alias.c_str()) : String();
	return m_strAlias;
}

StringW CLeaderboardsGC::GetPlayerIDW() const {
	gamekit::IGameKit* pKit = Kit();
	return pKit ? GameKitTextToW(pKit->GetLocalPlayer().playerID) : StringW();
}

bool CLeaderboardsGC::GetBestScore(const SLeaderboardRequest& leaderboard, I32 timeScope) {
	if (!g_pGameCenter || leaderboard.m_strName.IsEmpty())
		return false;
	// Nothing comes back from the bridge here, so true means only that the request was passed on,
	// not that a score exists.
	g_pGameCenter->GetBestScore(Text(leaderboard.m_strName), timeScope);
	return true;
}

bool CLeaderboardsGC::GetScores(const SLeaderboardRequest& leaderboard, I32 timeScope, I32 filter, I32 pageStart,
	I32 pageSize, I32 unused) {
	(void)unused;
	// Unlike GetBestScore, an empty board name is not refused here; it goes on with the numeric
	// ID, and the bridge's answer is returned.
	return g_pGameCenter &&
		g_pGameCenter->GetScores(Text(leaderboard.m_strName), leaderboard.m_iID, timeScope, filter, pageStart, pageSize);
}

void CLeaderboardsGC::LoadChallenges() {
	if (g_pGameCenter)
		g_pGameCenter->LoadReceivedChallenges();
}

void CLeaderboardsGC::LoadFriendsInLeaderboard(const SLeaderboardRequest& leaderboard, I32 timeScope, I32 filter) {
	if (g_pGameCenter)
		g_pGameCenter->LoadFriendsInLeaderboard(Text(leaderboard.m_strName), leaderboard.m_iID, timeScope, filter != 0);
}

bool CLeaderboardsGC::ChallengeFriend(const StringW& playerID, const String& leaderboard, I64 score, UI64 context,
	const StringW& message) {
	if (!g_pGameCenter || playerID.IsEmpty() || leaderboard.IsEmpty())
		return false;
	// A single friend is sent as a list of one, through the same bridge call that ChallengeFriends
	// uses.
	g_pGameCenter->ChallengePlayers(std::vector<std::string> {ToUTF8(playerID)}, ToUTF8(message), Text(leaderboard), score,
		context);
	return true;
}

void CLeaderboardsGC::ChallengeFriends(const TArray<String>& playerIDs, const StringW& message,
	const String& leaderboard, I64 score, UI64 context) {
	if (g_pGameCenter)
		g_pGameCenter->ChallengePlayers(CreateFromStringArray(playerIDs), ToUTF8(message), Text(leaderboard), score,
			context);
}

void CLeaderboardsGC::ChallengeFriendsOnAchievement(const TArray<String>& playerIDs, const StringW& message,
	const String& achievement) {
	if (g_pGameCenter)
		g_pGameCenter->ChallengePlayers(CreateFromStringArray(playerIDs), ToUTF8(message), Text(achievement));
}

bool CLeaderboardsGC::LoadPhoto(const StringW& playerID) {
	if (!g_pGameCenter || playerID.IsEmpty())
		return false;
	g_pGameCenter->LoadPhotoForPlayerID(ToUTF8(playerID));
	return true;
}

// Bit 0 of flags picks the half of the friends to return: set, those with an entry on the page,
// with their score filled in; clear, those without one. With friends A, B and C and a page holding
// only B, flags 1 gives B and flags 0 gives A and C.
TArray<CLeaderboardUser> CLeaderboardsGC::GetFriends(const CLeaderboardReader& page, I32 flags) {
	TArray<CLeaderboardUser> out;
	const I32 count = GetNumFriends();
	for (I32 i = 0; i < count; ++i) {
		const CLeaderboardUser* pFriend = GetFriend(i);
		if (!pFriend)
			continue;
		// Friends hold wide IDs and page entries narrow ones, so the ID is converted once per
		// friend, before the scan of the page.
		const String id(ToUTF8(pFriend->m_wstrID).c_str());
		const SLeaderboardScore* pEntry = nullptr;
		for (const SLeaderboardScore& entry : page.m_aScores) {
			if (entry.m_strPlayerID == id) {
				pEntry = &entry;
				break;
			}
		}
		if (flags & 1) {
			if (!pEntry)
				continue;
			// The score is set on a copy, so the friend object that GetFriend returned is not
			// changed by this query.
			CLeaderboardUser copy(*pFriend);
			copy.SetScore(pEntry->m_iValue, pEntry->m_iRank, pEntry->m_uContext);
			copy.m_uiGamerScore = UI64(pEntry->m_iValue);
			out.Add(copy);
		} else if (!pEntry) {
			out.Add(*pFriend);
		}
	}
	return out;
}

// Here kinds is a bit mask, while BeginRequest and EndRequest compare for equality. With
// REQUEST_PLATFORM as 2, a value of 3 asks about platform requests here but would count nothing
// there.
bool CLeaderboardsGC::IsBusy(I32 kinds) const { return (kinds & REQUEST_PLATFORM) != 0 && m_nBusyRequests > 0; }

void CLeaderboardsGC::EndRequest(I32 kind) {
	if (kind != REQUEST_PLATFORM)
		return;
	I32 now = m_nBusyRequests.load();
	// A failed exchange reloads now, so the test against 0 is repeated on the fresh value. If two
	// calls race on a count of 1, one takes it to 0 and the other sees 0 and stops; a plain
	// decrement would leave -1.
	while (now > 0 && !m_nBusyRequests.compare_exchange_weak(now, now - 1)) {
	}
}

void CLeaderboardsGC::BeginRequest(I32 kind) {
	if (kind == REQUEST_PLATFORM)
		++m_nBusyRequests;
}

void CLeaderboardsGC::RaiseAchievementsRead(I32 error) {
	// Set before the base handles the result, so code reached from there already sees the
	// achievements as loaded.
	if (error == 0)
		m_bAchievementsLoaded = true;
	CLeaderboards::RaiseAchievementsRead(error);
}

bool CLeaderboardsGC::IsFriendsListLoaded() const { return g_pGameCenter && g_pGameCenter->bFriendsListLoaded; }

I32 CLeaderboardsGC::GetNumFriends() const { return g_pGameCenter ? I32(g_pGameCenter->GetNumFriends()) : 0; }

CLeaderboardUser* CLeaderboardsGC::GetFriend(I32 index) {
	// A negative index must be stopped before the cast, since -1 would become 4294967295. The
	// upper bound is left to the bridge.
	return g_pGameCenter && index >= 0 ? g_pGameCenter->GetFriend(UI32(index)) : nullptr;
}

void CLeaderboardsGC::LoadFriends(const SLeaderboardRequest& leaderboard) {
	if (g_pGameCenter)
		g_pGameCenter->LoadFriends(OptionalText(leaderboard.m_strName));
}

bool CLeaderboardsGC::InviteFriends(const TArray<String>& recipients, const StringW& message, bool asEmail) {
	gamekit::IGameKit* pKit = Kit();
	if (!g_pGameCenter || !pKit)
		return false;
	// A zero or negative limit becomes 0, which lets no recipient through; a direct cast of -1
	// would permit over four billion.
	const UI32 max = UI32(pKit->GetMaxFriendRequestRecipients() > 0 ? pKit->GetMaxFriendRequestRecipients() : 0);
	std::vector<std::string> passed;
	// Recipients past the limit are dropped without an error: with 12 given and a limit of 10, the
	// first 10 are passed.
	for (UI32 i = 0; i < recipients.GetCount() && i < max; ++i)
		passed.push_back(recipients[i].GetText() ? recipients[i].GetText() : "");
	std::optional<std::string> text;
	if (!message.IsEmpty())
		text = ToUTF8(message);
	return g_pGameCenter->InviteFriends(passed, text, asEmail);
}

bool CLeaderboardsGC::ReportAchievement(const SAchievement& achievement) {
	gamekit::IGameKit* pKit = Kit();
	if (!g_pGameCenter || !pKit || !IsReady())
		return false;
	gamekit::SAchievement report;
	// The service gets the platform ID, while the engine's own ID is kept for the result call
	// below.
	report.identifier = achievement.m_strPlatformID.GetText() ? achievement.m_strPlatformID.GetText() : "";
	// An achievement is reported as fully complete; partial progress is not sent.
	report.percentComplete = 100.0;
	report.showsCompletionBanner = true;
	// Copied because the answer arrives later, when the caller's achievement may be gone.
	const std::string id = achievement.m_strID.GetText() ? achievement.m_strID.GetText() : "";
	std::weak_ptr<CLeaderboardsGC*> weak = m_spSelf;
	pKit->ReportAchievement(report, [weak, id](const gamekit::Error& error) {
		// The lock fails once the device is destroyed, and the answer is then dropped. It keeps
		// alive only the cell, not the device, which is enough because answers and destruction
		// share the main thread.
		if (std::shared_ptr<CLeaderboardsGC*> self = weak.lock())
			(*self)->m_pEventTarget->OnAchievementReported(GameKitErrorToLeaderboardError(error), id.c_str());
	});
	return true;
}

bool CLeaderboardsGC::SubmitScore(const SLeaderboardRequest& leaderboard, const SLeaderboardScore& score) {
	gamekit::IGameKit* pKit = Kit();
	if (!g_pGameCenter || !pKit || !IsReady())
		return false;
	// Float scores are sent as whole hundredths, so 12.5 becomes 1250; integer scores go
	// unchanged. OnScorePosted receives this converted value, not the original float.
	const I64 value = score.IsFloat() ? SatFromReal<I64>(score.m_fValue * 100.0f) : score.m_iValue;
	const std::string name = leaderboard.m_strName.GetText() ? leaderboard.m_strName.GetText() : "";
	const I32 boardID = leaderboard.m_iID;
	std::weak_ptr<CLeaderboardsGC*> weak = m_spSelf;
	pKit->ReportScore(name, value, score.m_uContext, [weak, name, boardID, value](const gamekit::Error& error) {
		std::shared_ptr<CLeaderboardsGC*> self = weak.lock();
		if (!self)
			return;
		// The request is rebuilt from captured copies, because the caller's reference may no
		// longer be valid. Only these three fields are filled in.
		SLeaderboardRequest key;
		key.m_iID = boardID;
		key.m_strName = String(name.c_str());
		key.m_strExtra = String("null");
		(*self)->m_pEventTarget->OnScorePosted(key, value, GameKitErrorToLeaderboardError(error), -1);
	});
	// True means the service was given the score; success or failure reaches the target through
	// OnScorePosted.
	return true;
}

} // namespace ios
} // namespace vorn
