/*
 * Connects the game's leaderboard service to Game Center: sign-in, friends and their scores,
 * player photos, achievements and the system's own views. Requests go out through the GameKit
 * interface, and their callbacks convert the results and raise events on the service. Callbacks
 * hold weak references, so the bridge must be owned by a shared_ptr before InitMe is called.
 * Sign-in comes first: it sets the shared flags that the views and the leaderboard load test, and
 * it starts the friends load. That load runs in two steps, first the players, then their scores.
 */
#include "engine/platform/net/GameCenterImpl.h"

#include "engine/core/text/StringUtil.h"
#include "engine/platform/PlatformBridge.h"

#include <algorithm>

namespace vorn {

namespace ios {

// The flags are atomic and live outside the bridge, so they can be read without holding a
// reference to it.
std::atomic<bool> g_bGameCenterAvailable {false};
std::atomic<bool> g_bPlayerAuthenticated {false};
std::atomic<bool> g_bAchievementsLoadPending {false};
std::atomic<bool> g_bLeaderboardsLoadPending {false};
// False while AuthenticationChanged is at work and true once it has finished, so a reader who sees
// true also sees the new sign-in state.
std::atomic<bool> g_bAuthenticationChanged {false};
// Either of these two flags keeps both views from being opened again.
std::atomic<bool> g_bLeaderboardViewShown {false};
std::atomic<bool> g_bAchievementViewShown {false};
std::shared_ptr<CGameCenterImpl> g_pGameCenter;

} // namespace ios

using namespace ios;

namespace {

// Platform codes 3 to 26 and the service's codes (2 is the catch-all).
constexpr I32 ERROR_TABLE[24] = {3, 7, 13, 12, 11, 2, 14, 10, 2, 5, 2, 6, 2, 9, 8, 3, 15, 2, 2, 2, 2, 2, 16, 4};

// Counted in UTF-16 units, so a character above U+FFFF uses up two.
constexpr I32 MAX_TEXT_UNITS = 32765;


} // namespace

I32 GameKitErrorToLeaderboardError(const gamekit::Error& error) {
	if (!error)
		return 0;
	const I32 code = *error;
	// The table starts at code 3: code 4 reads entry 1 and gives 7, code 26 reads entry 23 and
	// gives 4. Codes outside 3 to 26 give the catch-all, and no error gives 0.
	return code >= 3 && code <= 26 ? ERROR_TABLE[code - 3] : 2;
}

std::string ToUTF8(const StringW& text) {
	if (text.IsEmpty())
		return std::string();
	// One byte more than the measured size is reserved for the encoder; the resize then cuts the
	// string to the length it returns.
	std::string out(size_t(UTF8SizeOf(text.GetText(), text.GetLength())) + 1, '\0');
	out.resize(size_t(UTF8Encode(out.data(), I32(out.size()), text.GetText(), text.GetLength())));
	return out;
}

StringW GameKitTextToW(const std::string& text) {
	std::u16string units;
	const size_t n = text.size();
	const auto* p = reinterpret_cast<const UI8*>(text.data());
	// Decodes UTF-8 by hand so that malformed input still gives valid UTF-16. Text beyond the
	// limit is cut off.
	for (size_t i = 0; i < n && units.size() < size_t(MAX_TEXT_UNITS);) {
		const UI32 b = p[i];
		// Stays the replacement character for bytes that cannot start a sequence: 0x80 to 0xC1 and
		// 0xF5 upwards.
		UI32 cp = 0xFFFD;
		size_t len = 1;
		size_t need = 0;
		UI32 min = 0;
		if (b < 0x80) {
			cp = b;
		} else if (b >= 0xC2 && b <= 0xDF) {
			need = 1, cp = b & 0x1F, min = 0x80;
		} else if (b >= 0xE0 && b <= 0xEF) {
			// The lead byte gives the number of bytes to follow, its own payload bits and the
			// smallest value this length may encode. For E2 82 AC cp starts at 2, becomes 0x82 and
			// ends as 0x20AC, the euro sign.
			need = 2, cp = b & 0x0F, min = 0x800;
		} else if (b >= 0xF0 && b <= 0xF4) {
			need = 3, cp = b & 0x07, min = 0x10000;
		}
		if (need > 0) {
			bool ok = true;
			for (size_t k = 1; ok && k <= need; ++k) {
				// A sequence cut short by the end of the text fails here, before the read goes
				// past it.
				if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
					ok = false;
				else
					cp = (cp << 6) | (p[i + k] & 0x3F);
			}
			// Refuses overlong forms (E0 80 80 gives 0, below 0x800), values above U+10FFFF and
			// surrogates (ED A0 80 gives 0xD800).
			if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
				len = need + 1;
			} else {
				// Only the lead byte is skipped, so good text after a broken sequence survives: E2
				// 82 41 gives two replacement characters and then "A".
				cp = 0xFFFD;
				len = 1;
			}
		}
		if (cp >= 0x10000) {
			// A pair must fit whole.
			if (units.size() + 2 > size_t(MAX_TEXT_UNITS))
				break;
			// Splits the character into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits
			// 0x3D give 0xD83D and lower bits 0x200 give 0xDE00.
			cp -= 0x10000;
			units.push_back(char16_t(0xD800 + (cp >> 10)));
			units.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
		} else {
			units.push_back(char16_t(cp));
		}
		i += len;
	}
	StringW out;
	out.Assign(units.data(), I32(units.size()));
	return out;
}

CGameCenterImpl::~CGameCenterImpl() {
	if (gamekit::IGameKit* pKit = gamekit::GetGameKit()) {
		// The listener is registered as a plain pointer, so the kit would call a dead object if it
		// were not removed here.
		pKit->UnregisterListener(this);
	}
}

void CGameCenterImpl::InitMe(CLeaderboards* pService) {
	// Gives AuthenticationChanged a leaderboard to load friends for even before SetupGameCenter
	// has been called.
	strLastLeaderboardUsedWhenUpdatingFriends = std::string(DEFAULT_FRIENDS_LEADERBOARD);
	pLeaderboards = pService;
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pKit)
		return;
	// Empty unless a shared_ptr already owns this object, in which case the callbacks would do
	// nothing; InitMe therefore cannot be called from the constructor.
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->SetAuthenticationChangedObserver([weak]() {
		if (std::shared_ptr<CGameCenterImpl> self = weak.lock())
			self->AuthenticationChanged();
	});
}

bool CGameCenterImpl::IsFriend(const std::string& playerID) const {
	// The table is filled when the friends' scores have been answered; until the first such answer
	// nobody counts as a friend.
	return dictFriendsLUT && dictFriendsLUT->count(playerID) > 0;
}

CLeaderboardUser CGameCenterImpl::MakeUser(const gamekit::SPlayer& player) const {
	CLeaderboardUser user;
	user.SetID(GameKitTextToW(player.playerID));
	user.SetDisplayName(GameKitTextToW(player.displayName));
	user.SetAlias(GameKitTextToW(player.alias));
	user.m_Flags.Set(CLeaderboardUser::BIT_FILLED);
	return user;
}

void CGameCenterImpl::RegisterAsListener() {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (pKit && pKit->LocalPlayerAnswers("registerListener:")) {
		// Removed before it is added, so that repeated sign-ins do not register the listener
		// twice.
		pKit->UnregisterListener(this);
		pKit->RegisterListener(this);
	}
}

void CGameCenterImpl::MarkSignedIn() {
	// Shared by the sign-in handler and AuthenticationChanged, so both mark the achievements and
	// leaderboards as due for loading.
	g_bPlayerAuthenticated = true;
	g_bAchievementsLoadPending = true;
	g_bLeaderboardsLoadPending = true;
	RegisterAsListener();
}

void CGameCenterImpl::SetupGameCenter(const std::optional<std::string>& leaderboard, std::function<void()> cbDone) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!g_bGameCenterAvailable || !pKit)
		return;
	// Kept in the member because the handler reads it when sign-in succeeds, which may be long
	// after this call.
	strLastLeaderboardUsedWhenUpdatingFriends = leaderboard;
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	// GameKit may call this handler more than once: first with a sign-in view to show, later with
	// the outcome. cbDone runs on each successful sign-in and not on an error.
	pKit->SetAuthenticateHandler([weak, cbDone](bool bViewController, const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		gamekit::IGameKit* pKit = gamekit::GetGameKit();
		if (!self || !pKit)
			return;
		if (error) {
			g_bPlayerAuthenticated = false;
			return;
		}
		if (bViewController) {
			pKit->PresentSignInView();
			// Showing the view is not a result yet; the handler is called again when the player
			// has finished with it.
			return;
		}
		const gamekit::SLocalPlayer local = pKit->GetLocalPlayer();
		if (!local.isAuthenticated)
			return;
		self->MarkSignedIn();
		self->strAuthenticatedPlayerID = local.playerID;
		self->LoadFriends(self->strLastLeaderboardUsedWhenUpdatingFriends);
		if (cbDone)
			cbDone();
	});
}

void CGameCenterImpl::AuthenticationChanged() {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pKit)
		return;
	// Lowered while the state below is in flux and raised again as the last step.
	g_bAuthenticationChanged = false;
	const gamekit::SLocalPlayer local = pKit->GetLocalPlayer();
	if (local.isAuthenticated) {
		MarkSignedIn();
		// Without a remembered leaderboard the friends are not reloaded here.
		if (strLastLeaderboardUsedWhenUpdatingFriends && !strLastLeaderboardUsedWhenUpdatingFriends->empty())
			LoadFriends(strLastLeaderboardUsedWhenUpdatingFriends);
		if (strAuthenticatedPlayerID) {
			// The service is told only when one known player replaces another: after "A", a
			// sign-in as "B" calls SetPlayerID, while a second "A" changes nothing.
			if (*strAuthenticatedPlayerID != local.playerID) {
				strAuthenticatedPlayerID = local.playerID;
				if (pLeaderboards)
					pLeaderboards->SetPlayerID(local.playerID.c_str());
			}
		} else {
			strAuthenticatedPlayerID = local.playerID;
		}
	} else {
		if (pKit->LocalPlayerAnswers("unregisterAllListeners"))
			pKit->UnregisterAllListeners();
		g_bPlayerAuthenticated = false;
		// Forgotten, so the next sign-in counts as a first one and not as a change of player.
		strAuthenticatedPlayerID.reset();
	}
	g_bAuthenticationChanged = true;
}

// The views and LoadLeaderboards refuse to run from now on until a sign-in is reported again.
void CGameCenterImpl::EnteredBackground() { g_bPlayerAuthenticated = false; }

bool CGameCenterImpl::LoadFriends(const std::optional<std::string>& leaderboard) {
	// True here means a load is already under way; the leaderboard passed in is then neither used
	// nor remembered.
	if (bFriendsListIsLoading)
		return true;
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pKit || !pKit->GetLocalPlayer().isAuthenticated)
		return false;
	strLastLeaderboardUsedWhenUpdatingFriends = leaderboard;
	bFriendsListIsLoading = true;
	// Makes GetNumFriends return 0 and GetFriend return null while the rows are being replaced.
	bFriendsListLoaded = false;
	if (!pKit->LocalPlayerAnswers("loadFriendPlayersWithCompletionHandler:"))
		return true;
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->LoadFriendPlayers([weak, leaderboard](const std::vector<gamekit::SPlayer>& friends, const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		if (!self)
			return;
		// Stored before the hand-over, because without a leaderboard the list is raised straight
		// away with this error.
		self->m_FriendList.error = GameKitErrorToLeaderboardError(error);
		self->HandleReceivedFriendPlayers(friends, leaderboard);
	});
	return true;
}

void CGameCenterImpl::HandleReceivedFriendPlayers(const std::vector<gamekit::SPlayer>& friends,
	const std::optional<std::string>& leaderboard) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	TArray<CLeaderboardUser>& list = m_FriendList.m_aFriends;
	list.RemoveAll();
	list.Reserve(UI32(friends.size()) + 1);
	const gamekit::SLocalPlayer local = pKit ? pKit->GetLocalPlayer() : gamekit::SLocalPlayer();
	CLeaderboardUser self = MakeUser(local);
	self.m_Flags.Set(CLeaderboardUser::BIT_LOCAL);
	// The local player travels as row 0 so that the same query brings their score too; the row is
	// taken out again once the scores are in.
	list.Add(self);
	// Players for the query: from system 8 on the player objects, before it
	// their ids; both are ids here.
	std::vector<std::string> players;
	players.push_back(local.playerID);
	for (const gamekit::SPlayer& player : friends) {
		CLeaderboardUser entry = MakeUser(player);
		entry.m_Flags.Set(CLeaderboardUser::BIT_FRIEND);
		list.Add(entry);
		players.push_back(player.playerID);
	}
	// With no leaderboard to ask there are no scores to wait for, so the list goes out at once in
	// arrival order.
	if (!leaderboard || !pKit) {
		bFriendsListIsLoading = false;
		bFriendsListLoaded = true;
		if (pLeaderboards)
			pLeaderboards->RaiseFriendsListLoaded(m_FriendList);
		return;
	}
	gamekit::SLeaderboardQuery query;
	query.identifier = *leaderboard;
	query.players = players;
	query.playerScope = 1;
	query.rangeStart = 1;
	query.rangeLength = FRIENDS_RANGE;
	// Maps each id to its row, for instance the local player to 0 and the first friend to 1. It is
	// shared with the callback, which looks scores up in it and later refills it.
	auto lut = std::make_shared<std::map<std::string, I32>>();
	for (UI32 i = 0; i < list.GetCount(); ++i)
		(*lut)[ToUTF8(list[i].m_wstrID)] = I32(i);
	if (pLeaderboards)
		pLeaderboards->BeginRequest(CLeaderboards::REQUEST_PLATFORM);
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->LoadScores(query, [weak, lut](const std::vector<gamekit::SScore>& scores,
								const std::optional<gamekit::SScore>& localScore, const gamekit::Error& error) {
		(void)localScore;
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		if (!self)
			return;
		if (self->pLeaderboards)
			self->pLeaderboards->EndRequest(CLeaderboards::REQUEST_PLATFORM);
		TArray<CLeaderboardUser>& list = self->m_FriendList.m_aFriends;
		// A failed query leaves the rows without new scores, but the friends are still sorted,
		// stored and raised.
		if (!error) {
			for (const gamekit::SScore& score : scores) {
				const auto found = lut->find(score.playerID);
				// Scores come back in an order of their own. The row is checked for range here and
				// for its id below, so a score cannot land on the wrong player.
				if (found == lut->end() || found->second < 0 || UI32(found->second) >= list.GetCount())
					continue;
				CLeaderboardUser& entry = list[UI32(found->second)];
				if (!(entry.m_wstrID == GameKitTextToW(score.playerID)))
					continue;
				entry.SetScore(score.value, score.rank, score.context);
			}
		}
		for (UI32 i = 0; i < list.GetCount(); ++i) {
			if (list[i].m_Flags.IsSet(CLeaderboardUser::BIT_LOCAL)) {
				self->m_localUser = list[i];
				list.RemoveAt(i);
				// Leaves the loop at once, since the removal has shifted the rows behind i.
				break;
			}
		}
		// Highest score first. The sort is stable, so friends with equal scores keep their arrival
		// order: 50, 80, 80 becomes 80, 80, 50 with the two 80s unswapped.
		if (list.GetCount() >= 2)
			std::stable_sort(list.begin(), list.end(), [](const CLeaderboardUser& a, const CLeaderboardUser& b) {
				return a.m_score.score > b.m_score.score;
			});
		// The removal and the sort have moved the rows, so the row numbers from before the query
		// are overwritten.
		for (UI32 i = 0; i < list.GetCount(); ++i)
			(*lut)[ToUTF8(list[i].m_wstrID)] = I32(i);
		self->dictFriendsLUT = *lut;
		self->bFriendsListLoaded = true;
		self->m_FriendList.error = GameKitErrorToLeaderboardError(error);
		if (self->pLeaderboards)
			self->pLeaderboards->RaiseFriendsListLoaded(self->m_FriendList);
		// Cleared after the event, so a listener that calls LoadFriends from inside it gets true
		// and starts no second load.
		self->bFriendsListIsLoading = false;
	});
}

UI32 CGameCenterImpl::GetNumFriends() const { return bFriendsListLoaded ? m_FriendList.m_aFriends.GetCount() : 0; }

CLeaderboardUser* CGameCenterImpl::GetFriend(UI32 index) {
	if (!bFriendsListLoaded || index >= m_FriendList.m_aFriends.GetCount())
		return nullptr;
	// Points into the list itself, so it must not be kept across the next friends load.
	return &m_FriendList.m_aFriends[index];
}

bool CGameCenterImpl::IsLoadingPhotoForPlayer(const std::string& playerID, bool setIfNot) {
	// One lock covers both the test and the set, so two threads asking for the same player cannot
	// both be told that no load is running.
	std::lock_guard<std::mutex> hold(m_PhotoLock);
	const auto found = dictIsLoadingPhoto.find(playerID);
	const bool loading = found != dictIsLoadingPhoto.end() && found->second;
	// The return value is the state before this call: false tells the caller that the load is now
	// theirs to do.
	if (!loading && setIfNot)
		dictIsLoadingPhoto[playerID] = true;
	return loading;
}

void CGameCenterImpl::SetPhotoLoadingStatus(bool loading, const std::string& playerID) {
	std::lock_guard<std::mutex> hold(m_PhotoLock);
	if (loading)
		dictIsLoadingPhoto[playerID] = true;
	else
		dictIsLoadingPhoto.erase(playerID);
}

void CGameCenterImpl::RaisePhoto(I32 error, const std::string& playerID, const std::optional<gamekit::SPhoto>& photo) {
	if (!pLeaderboards)
		return;
	Event_LeaderboardUserPhoto e;
	e.error = error;
	e.m_wstrPlayerID = GameKitTextToW(playerID);
	// Without a photo the event still goes out, so whoever asked learns that the load has ended.
	if (photo)
		e.m_pImage = GetCImage(photo->rgba.data(), photo->width, photo->height);
	// The texture coordinates cover the whole picture.
	e.m_fU0 = 0.0f;
	e.m_fV0 = 0.0f;
	e.m_fU1 = 1.0f;
	e.m_fV1 = 1.0f;
	pLeaderboards->RaiseUserPhoto(e);
}

void CGameCenterImpl::LoadPhotoForPlayerID(const std::string& playerID) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	// The kit is tested first; the second test also sets the player's loading mark, which would
	// stay set if there were no kit to load with.
	if (!pKit || IsLoadingPhotoForPlayer(playerID, true))
		return;
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	// A photo needs two requests: the player is looked up by id, then the picture is loaded for
	// the player found.
	pKit->LoadPlayers({playerID}, [weak, playerID](const std::vector<gamekit::SPlayer>& players, const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		gamekit::IGameKit* pKit = gamekit::GetGameKit();
		if (!self)
			return;
		if (error || players.empty() || !pKit) {
			// The loading mark must come off on this path too, or later requests for this player
			// would be turned away.
			self->SetPhotoLoadingStatus(false, playerID);
			// An unknown player without an error is reported as error 0 with no picture.
			self->RaisePhoto(error ? GameKitErrorToLeaderboardError(error) : 0, playerID, std::nullopt);
			return;
		}
		const std::string id = players.front().playerID;
		pKit->LoadPhoto(id, 0, [weak, id](const std::optional<gamekit::SPhoto>& photo, const gamekit::Error& error) {
			std::shared_ptr<CGameCenterImpl> self = weak.lock();
			if (!self)
				return;
			self->SetPhotoLoadingStatus(false, id);
			self->RaisePhoto(GameKitErrorToLeaderboardError(error), id, photo);
		});
	});
}

void CGameCenterImpl::LockOrientation() {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	// Only sent when the root view controller has such a method.
	if (pKit && pKit->RootViewControllerAnswers("LockOrientation"))
		pKit->SendToRootViewController("LockOrientation");
}

void CGameCenterImpl::UnlockOrientation() {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (pKit && pKit->RootViewControllerAnswers("UnlockOrientation"))
		pKit->SendToRootViewController("UnlockOrientation");
}

bool CGameCenterImpl::ShowLeaderboardUI(const std::optional<std::string>& leaderboard) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!g_bGameCenterAvailable || !g_bPlayerAuthenticated || !pKit)
		return false;
	// One view at a time: if either is open already, the call counts as a success and opens
	// nothing.
	if (g_bLeaderboardViewShown || g_bAchievementViewShown)
		return true;
	LockOrientation();
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	// The flag takes the outcome, so a view that could not be presented does not block the next
	// attempt.
	g_bLeaderboardViewShown = pKit->PresentGameCenterView(gamekit::VIEW_STATE_DEFAULT, leaderboard, [weak]() {
		if (std::shared_ptr<CGameCenterImpl> self = weak.lock())
			self->GameCenterViewControllerDidFinish();
	});
	return g_bLeaderboardViewShown;
}

bool CGameCenterImpl::ShowAchievementsUI() {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!g_bGameCenterAvailable || !g_bPlayerAuthenticated || !pKit)
		return false;
	if (g_bLeaderboardViewShown || g_bAchievementViewShown)
		return true;
	LockOrientation();
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	g_bAchievementViewShown = pKit->PresentGameCenterView(gamekit::VIEW_STATE_ACHIEVEMENTS, std::nullopt, [weak]() {
		if (std::shared_ptr<CGameCenterImpl> self = weak.lock())
			self->GameCenterViewControllerDidFinish();
	});
	return g_bAchievementViewShown;
}

void CGameCenterImpl::GameCenterViewControllerDidFinish() {
	// Both views report their end here, so both flags are cleared without asking which one was
	// open.
	g_bLeaderboardViewShown = false;
	g_bAchievementViewShown = false;
	if (gamekit::IGameKit* pKit = gamekit::GetGameKit()) {
		std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
		// The orientation is released only when the dismissal has completed, so it stays locked
		// while the view is still closing.
		pKit->DismissView([weak]() {
			if (std::shared_ptr<CGameCenterImpl> self = weak.lock())
				self->UnlockOrientation();
		});
	}
}

bool CGameCenterImpl::InviteFriends(const std::vector<std::string>& recipients, const std::optional<std::string>& message,
	bool asEmail) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	// Asks the kit itself and not g_bPlayerAuthenticated, which EnteredBackground clears.
	if (!pKit || !pKit->GetLocalPlayer().isAuthenticated)
		return false;
	LockOrientation();
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	return pKit->PresentFriendRequestComposer(message, recipients, asEmail, [weak]() {
		if (std::shared_ptr<CGameCenterImpl> self = weak.lock())
			self->FriendRequestComposeViewControllerDidFinish();
	});
}

void CGameCenterImpl::FriendRequestComposeViewControllerDidFinish() {
	if (gamekit::IGameKit* pKit = gamekit::GetGameKit()) {
		std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
		// As with the Game Center views, the lock taken in InviteFriends lasts until the composer
		// has gone.
		pKit->DismissView([weak]() {
			if (std::shared_ptr<CGameCenterImpl> self = weak.lock())
				self->UnlockOrientation();
		});
	}
}

bool CGameCenterImpl::LoadAchievements() {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pKit)
		return true;
	// Two requests in a row: the player's progress first, then the texts of the achievements.
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->LoadAchievements([weak](const std::vector<gamekit::SAchievement>& achievements, const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		gamekit::IGameKit* pKit = gamekit::GetGameKit();
		if (!self || !self->pLeaderboards)
			return;
		CLeaderboards* pService = self->pLeaderboards;
		// Only full completion unlocks: 100.0 does, 99.9 does not.
		for (const gamekit::SAchievement& achievement : achievements)
			pService->SetAchievementUnlocked(achievement.identifier.c_str(), achievement.percentComplete >= 100.0);
		// Raised before the descriptions are requested, so listeners cannot count on titles and
		// points being there yet.
		pService->RaiseAchievementsRead(GameKitErrorToLeaderboardError(error));
		if (!pKit)
			return;
		pKit->LoadAchievementDescriptions(
			[weak](const std::vector<gamekit::SAchievementDescription>& descriptions, const gamekit::Error&) {
				std::shared_ptr<CGameCenterImpl> self = weak.lock();
				if (!self || !self->pLeaderboards)
					return;
				for (const gamekit::SAchievementDescription& description : descriptions) {
					SAchievementDesc desc;
					// The text for an earned achievement becomes the description, the one for an
					// unearned achievement becomes the how-to.
					desc.m_wstrTitle = GameKitTextToW(description.title);
					desc.m_wstrDescription = GameKitTextToW(description.achievedDescription);
					desc.m_wstrHowTo = GameKitTextToW(description.unachievedDescription);
					desc.m_bSecret = description.isHidden;
					desc.m_iPoints = description.maximumPoints;
					self->pLeaderboards->UpdateAchievementInfo(description.identifier.c_str(), desc);
				}
			});
	});
	return true;
}

bool CGameCenterImpl::LoadAchievementMetadata() {
	if (gamekit::IGameKit* pKit = gamekit::GetGameKit())
		pKit->LoadAchievementDescriptions(
			[](const std::vector<gamekit::SAchievementDescription>&, const gamekit::Error&) {});
	return true;
}

bool CGameCenterImpl::LoadLeaderboards() {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!g_bGameCenterAvailable || !g_bPlayerAuthenticated || !pKit)
		return false;
	pKit->LoadLeaderboards([](const gamekit::Error&) {});
	// Means that the request was sent; its outcome is not reported to the caller.
	return true;
}

} // namespace vorn
