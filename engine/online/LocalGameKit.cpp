/*
 * Answers game service requests from one database node. A request queues a closure that does the
 * work when RunCompletions runs it, so an answer reflects the node at that moment and not at the
 * time of the call. Score and achievement reports change the node and call Save, and Bind reads
 * the saved file back into the node. Opened views form a stack that CloseView and SendChallenge
 * pop, calling the handlers kept with each view. The closures hold a plain pointer to the object,
 * which must therefore stay alive while RunCompletions runs them.
 */
#include "engine/online/LocalGameKit.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/db/Database.h"
#include "engine/db/DBNode.h"
#include "engine/platform/time/TimeDevice.h"

#include <algorithm>
#include <cstdlib>

namespace vorn {
namespace gamekit {

namespace {

// Not owned. The destructor clears it through Uninstall, so it does not outlast the object.
CLocalGameKit* s_pInstalled = nullptr;

// A platform code for a player the service does not know.
constexpr I32 ERROR_UNKNOWN_PLAYER = 17;
constexpr UI32 DAY_SECONDS = 24 * 60 * 60;

// A missing value reads as an empty string, which callers use as their test for "not set".
std::string Text(const DBRef& node, const char* name) {
	const String value = node.GetString(name, EmptyString());
	return std::string(value.GetText() ? value.GetText() : "", size_t(value.GetLength()));
}

// Names and texts come from a file a person may edit.
std::string Printable(const std::string& text) {
	std::string out = text;
	for (char& c : out)
		if (UI8(c) < 0x20 || UI8(c) == 0x7F)
			c = '?';
	return out;
}

// Gives 0 without a time device; LoadScores then drops every entry with a later date from its day
// and week lists.
UI32 Now() {
	CTimeDevice* pTime = GetTimeDevice();
	return pTime ? pTime->GetReferenceSeconds() : 0;
}

// A score copied out of its node, so that LoadScores can filter and sort without touching the
// order of the stored children.
struct SEntry {
	std::string player;
	I64 value;
	UI64 context;
	UI32 date;
};

} // namespace

CLocalGameKit::~CLocalGameKit() {
	if (s_pInstalled == this)
		Uninstall();
}

void CLocalGameKit::Install() {
	s_pInstalled = this;
	SetGameKit(this);
}

// Each pointer is cleared only while it still names this object. A kit that was replaced by a
// later Install can thus be uninstalled or destroyed without taking the newer one out.
void CLocalGameKit::Uninstall() {
	if (GetGameKit() == this)
		SetGameKit(nullptr);
	if (s_pInstalled == this)
		s_pInstalled = nullptr;
}

CLocalGameKit* CLocalGameKit::GetInstalled() { return s_pInstalled; }

// The whole line is cleaned here, after it is put together, so callers can pass names and ids
// straight from the node.
void CLocalGameKit::Print(const std::string& line) const {
	GetEngineConsoleLog().Printf("gamesvc: %s\n", Printable(line).c_str());
}

// The pointers are stored before the checks because Save needs them even when there is no store
// file yet. They are not owned and must stay valid as long as Save can run.
void CLocalGameKit::Bind(const DBRef& node, CDatabase* pDatabase, CFileDevice* pDocuments) {
	m_Node = node;
	m_pDatabase = pDatabase;
	m_pDocuments = pDocuments;
	if (!m_pDatabase || !m_pDocuments || m_Node.IsNull() || !m_pDocuments->FileExists(STORE_FILE))
		return;
	bool read = false;
	{
		// This block ends the file's lifetime before the renaming below, so this code no longer
		// holds the store open when it is moved aside.
		TSmartPtr<CFile> file = m_pDocuments->OpenRead(STORE_FILE, 0);
		// Read into a scratch node first: a refused store must leave the seed
		// as it was.
		DBRef scratch(new CDBNode);
		if (file && file->GetStream() &&
			m_pDatabase->ReadNodeInto(file->GetStream(), scratch, false, CDatabase::READ_PLAIN_NODES)) {
			// The stored content goes into the node already bound, so other references to that
			// node see it as well.
			m_Node.GetNode()->TakeFrom(scratch.GetNode(), false);
			read = true;
		}
	}
	if (!read) {
		// Clears the name for the rename, so only the latest unreadable store is kept. The next
		// Save then writes a new store from the seed.
		m_pDocuments->RemoveFile(STORE_BAD);
		m_pDocuments->RenameFile(STORE_FILE, STORE_BAD);
		GetEngineConsoleLog().Printf("gamesvc: error: %s does not read; set aside as %s\n", STORE_FILE, STORE_BAD);
	}
}

void CLocalGameKit::Save() {
	if (!m_pDatabase || !m_pDocuments || m_Node.IsNull())
		return;
	// The node is written to memory first; if that fails, nothing on disk has been touched.
	CMemoryStream bytes(2048, true, 64);
	if (!m_pDatabase->WriteNode(&bytes, m_Node))
		return;
	m_pDocuments->CreateDirectory(STORE_FOLDER);
	// The bytes go to a second file and the store itself is touched only by the final rename. A
	// failure before that leaves the previous store as it was.
	const char* temporary = "gamesvc/store.sav.tmp";
	TSmartPtr<CFile> file = m_pDocuments->OpenReadWrite(temporary);
	if (!file || !file->GetStream())
		return;
	// A short write counts as a failure, and so does a failed close, since buffered bytes may only
	// reach the disk then.
	const bool written = file->GetStream()->Write(bytes.GetData(), bytes.GetSize()) == I32(bytes.GetSize());
	const bool closed = file->Close();
	// Drops the reference first, so the file is not held open while it is renamed or removed.
	file = TSmartPtr<CFile>();
	if (written && closed)
		m_pDocuments->RenameFile(temporary, STORE_FILE);
	else
		m_pDocuments->RemoveFile(temporary);
}

// Codes are values under the "errors" child, keyed by operation, and 0 or a missing value means no
// error. With "friends" set to 3, LoadFriendPlayers answers with error 3 and an empty list.
Error CLocalGameKit::Injected(const char* operation) const {
	const I32 code = m_Node.FindChild("errors").GetI32(operation, 0);
	return code != 0 ? Error(code) : std::nullopt;
}

void CLocalGameKit::RunCompletions() {
	// Counted before any answer runs, so views opened by the answers do not raise the number of
	// closings below.
	const size_t open = m_aViews.size();
	std::vector<std::function<void()>> answers;
	// The queue is swapped out before it is run. An answer may queue further requests; they land
	// in the emptied queue and wait for the next call, and the vector being walked does not
	// change.
	answers.swap(m_aQueue);
	for (std::function<void()>& answer : answers)
		answer();
	if (m_bAutoCloseViews)
		for (size_t i = 0; i < open && !m_aViews.empty(); ++i)
			CloseView();
}

SLocalPlayer CLocalGameKit::GetLocalPlayer() const {
	SLocalPlayer local;
	const DBRef node = m_Node.FindChild("local_player");
	local.playerID = Text(node, "id");
	local.alias = Text(node, "alias");
	local.displayName = Text(node, "display_name");
	local.isUnderage = node.GetBool("underage", false);
	// Comes from memory and not from the node, so being signed in is not part of the saved state.
	local.isAuthenticated = m_bAuthenticated;
	return local;
}

void CLocalGameKit::Authenticate() {
	// Set before the handlers run, so that they already see an authenticated player when they call
	// GetLocalPlayer.
	m_bAuthenticated = true;
	if (m_Authenticate)
		m_Authenticate(false, std::nullopt);
	if (m_AuthChanged)
		m_AuthChanged();
}

// The answer depends on the local player's "signin" text, read when the closure runs. "view"
// passes true as the first argument, which no other mode does. "off", or a player without an id,
// answers without signing in, and any other text signs in through Authenticate.
void CLocalGameKit::SetAuthenticateHandler(AuthenticateHandler handler) {
	m_Authenticate = std::move(handler);
	Queue([this]() {
		// The closure calls whatever handler is set by then, not the one it was queued with, so it
		// must check for one that has since been cleared.
		if (!m_Authenticate)
			return;
		const std::string mode = Text(m_Node.FindChild("local_player"), "signin");
		if (mode == "view") {
			m_Authenticate(true, std::nullopt);
		} else if (mode == "off") {
			m_Authenticate(false, std::nullopt);
		} else if (mode.rfind("error", 0) == 0) {
			m_bAuthenticated = false;
			// The code follows the five letters of "error": "error7" gives 7.
			m_Authenticate(false, Error(std::atoi(mode.c_str() + 5)));
		} else if (Text(m_Node.FindChild("local_player"), "id").empty()) {
			m_Authenticate(false, std::nullopt);
		} else {
			Authenticate();
		}
	});
}

void CLocalGameKit::SignOut() {
	// The flag changes at once, while the observer hears of it only in the next RunCompletions.
	// Code that runs in between already sees a signed-out player.
	m_bAuthenticated = false;
	Queue([this]() {
		if (m_AuthChanged)
			m_AuthChanged();
	});
}

void CLocalGameKit::SignInAs(const char* playerID) {
	// Only the id changes; the node's alias and display name stay as they were. Nothing is saved
	// here, so the id reaches the store with the next Save.
	m_Node.GetOrCreateChild("local_player").SetString("id", playerID ? playerID : "");
	m_bAuthenticated = true;
	Queue([this]() {
		if (m_AuthChanged)
			m_AuthChanged();
	});
}

bool CLocalGameKit::LocalPlayerAnswers(const char* selector) const {
	(void)selector;
	return true;
}

bool CLocalGameKit::HasProperty(const char* name) const {
	// A property counts as present unless "caps" sets it to false, so the node lists only what is
	// to be missing.
	return m_Node.FindChild("caps").GetBool(name ? name : "", true);
}

std::optional<SPlayer> CLocalGameKit::FindPlayer(const std::string& id) const {
	const DBRef local = m_Node.FindChild("local_player");
	// The local player is looked up before the "players" list and wins if both have the id. The
	// empty test keeps an unset local id from matching an empty request.
	if (!id.empty() && Text(local, "id") == id)
		return SPlayer {id, Text(local, "alias"), Text(local, "display_name")};
	const DBRef players = m_Node.FindChild("players");
	for (I32 i = 0; i < players.GetChildCount(); ++i) {
		const DBRef player = players.GetChild(i);
		if (std::string(player.GetName().GetText()) == id)
			return SPlayer {id, Text(player, "alias"), Text(player, "display_name")};
	}
	return std::nullopt;
}

// The child names under "friends" are player ids. An id that FindPlayer does not know is left out
// without an error, unlike in LoadPlayers.
void CLocalGameKit::LoadFriendPlayers(PlayersHandler completion) {
	Queue([this, completion]() {
		const Error error = Injected("friends");
		std::vector<SPlayer> friends;
		if (!error) {
			const DBRef list = m_Node.FindChild("friends");
			for (I32 i = 0; i < list.GetChildCount(); ++i)
				if (std::optional<SPlayer> player = FindPlayer(list.GetChild(i).GetName().GetText()))
					friends.push_back(*player);
		}
		completion(friends, error);
	});
}

void CLocalGameKit::LoadPlayers(const std::vector<std::string>& ids, PlayersHandler completion) {
	// The ids are captured by value because the caller's vector may be gone when the answer runs.
	Queue([this, ids, completion]() {
		Error error = Injected("players");
		std::vector<SPlayer> players;
		for (const std::string& id : ids)
			if (std::optional<SPlayer> player = FindPlayer(id))
				players.push_back(*player);
		// One unknown id fails the whole request: for three ids with two found, the answer is
		// ERROR_UNKNOWN_PLAYER and an empty list. An id given twice is found twice, so duplicates
		// do not trip the count. An injected error takes precedence.
		if (!error && players.size() < ids.size())
			error = ERROR_UNKNOWN_PLAYER;
		completion(error ? std::vector<SPlayer>() : players, error);
	});
}

void CLocalGameKit::LoadPhoto(const std::string& playerID, I32 size,
	std::function<void(const std::optional<SPhoto>& photo, const Error& error)> completion) {
	(void)size;
	// The picture is one flat colour at PHOTO_SIZE, whatever size was asked for.
	Queue([this, playerID, completion]() {
		Error error = Injected("photo");
		if (!error && !FindPlayer(playerID))
			error = ERROR_UNKNOWN_PLAYER;
		if (error) {
			completion(std::nullopt, error);
			return;
		}
		// The highest byte is red and the lowest is alpha, so this default gives 128, 128, 128,
		// 255, an opaque grey. It stays in use for a player with no node under "players", which
		// can include the local one.
		UI32 colour = 0x808080FFu;
		const DBRef player = m_Node.FindChild("players").FindChild(playerID.c_str());
		if (player.IsValid())
			colour = player.GetUI32("colour", colour);
		SPhoto photo;
		photo.width = PHOTO_SIZE;
		photo.height = PHOTO_SIZE;
		photo.rgba.resize(size_t(PHOTO_SIZE * PHOTO_SIZE * 4));
		for (size_t i = 0; i < photo.rgba.size(); i += 4) {
			photo.rgba[i] = byte(colour >> 24);
			photo.rgba[i + 1] = byte(colour >> 16);
			photo.rgba[i + 2] = byte(colour >> 8);
			photo.rgba[i + 3] = byte(colour);
		}
		completion(photo, std::nullopt);
	});
}

// Filters the board's scores by player and age, sorts them, then cuts out the requested range.
// Ranks are therefore places within the filtered list, not on the whole board.
void CLocalGameKit::LoadScores(const SLeaderboardQuery& query, ScoresHandler completion) {
	Queue([this, query, completion]() {
		const Error error = Injected("scores");
		if (error) {
			completion({}, std::nullopt, error);
			return;
		}
		const DBRef board = m_Node.FindChild("leaderboards").FindChild(query.identifier.c_str());
		const bool low = Text(board, "order") == "low";
		const std::string local = Text(m_Node.FindChild("local_player"), "id");
		std::vector<std::string> allowed;
		// An explicit player list overrides the scope. Scope 1 means the local player and friends;
		// with any other scope and no list, "allowed" stays empty and is not consulted.
		if (query.players) {
			allowed = *query.players;
		} else if (query.playerScope == 1) {
			allowed.push_back(local);
			const DBRef list = m_Node.FindChild("friends");
			for (I32 i = 0; i < list.GetChildCount(); ++i)
				allowed.push_back(list.GetChild(i).GetName().GetText());
		}
		const UI32 now = Now();
		// Scope 0 covers 86400 seconds, scope 1 covers 604800, and any other value turns the age
		// filter off.
		const UI32 span = query.timeScope == 0 ? DAY_SECONDS : query.timeScope == 1 ? 7 * DAY_SECONDS : 0;
		std::vector<SEntry> entries;
		const DBRef scores = board.FindChild("scores");
		for (I32 i = 0; i < scores.GetChildCount(); ++i) {
			const DBRef s = scores.GetChild(i);
			SEntry e {Text(s, "player"), s.GetI64("value", 0), s.GetUI64("context", 0), s.GetUI32("date", 0)};
			if ((query.players || query.playerScope == 1) && std::find(allowed.begin(), allowed.end(), e.player) == allowed.end())
				continue;
			// Dates ahead of the clock are dropped first, because the unsigned subtraction would
			// wrap for them. An entry exactly one span old is already out.
			if (span > 0 && (e.date > now || now - e.date >= span))
				continue;
			entries.push_back(e);
		}
		// Equal values go to the earlier date and then to the lower player id, so the order does
		// not depend on how the nodes are stored.
		std::sort(entries.begin(), entries.end(), [low](const SEntry& a, const SEntry& b) {
			if (a.value != b.value)
				return low ? a.value < b.value : a.value > b.value;
			if (a.date != b.date)
				return a.date < b.date;
			return a.player < b.player;
		});
		std::vector<SScore> page;
		std::optional<SScore> localScore;
		// The range counts from 1 and a start below 1 is taken as 1. A start of 11 with length 10
		// gives first = 10, so indexes 10 to 19 and ranks 11 to 20 make the page. The 64-bit type
		// keeps the sum below from overflowing.
		const I64 first = query.rangeStart < 1 ? 0 : I64(query.rangeStart) - 1;
		// Runs over all entries and not just the page, because the local player's score is
		// returned even when its rank lies outside the range.
		for (size_t i = 0; i < entries.size(); ++i) {
			SScore score {entries[i].player, "", query.identifier, entries[i].value, entries[i].context, I32(i + 1), entries[i].date};
			if (std::optional<SPlayer> player = FindPlayer(entries[i].player))
				score.displayName = player->displayName;
			if (I64(i) >= first && I64(i) < first + query.rangeLength)
				page.push_back(score);
			// The list is sorted, so the first match is the player's best score.
			if (entries[i].player == local && !localScore)
				localScore = score;
		}
		completion(page, localScore, std::nullopt);
	});
}

// False means that nothing was queued and the completion will not be called. After true, an
// injected error arrives through the completion.
bool CLocalGameKit::ReportScore(const std::string& leaderboardID, I64 value, UI64 context,
	std::function<void(const Error& error)> completion) {
	if (leaderboardID.empty())
		return false;
	Queue([this, leaderboardID, value, context, completion]() {
		const Error error = Injected("report_score");
		if (!error) {
			const std::string local = Text(m_Node.FindChild("local_player"), "id");
			const SPlayer player = FindPlayer(local).value_or(SPlayer {local, "", ""});
			Print("score " + leaderboardID + " " + std::to_string(value) + " (" + player.displayName + ")");
			// A board that does not exist yet is created here. Without an "order" of "low", higher
			// values are better.
			const DBRef board = m_Node.GetOrCreateChild("leaderboards").GetOrCreateChild(leaderboardID.c_str());
			const bool low = Text(board, "order") == "low";
			const DBRef scores = board.GetOrCreateChild("scores");
			DBRef entry;
			for (I32 i = 0; i < scores.GetChildCount() && entry.IsNull(); ++i)
				if (Text(scores.GetChild(i), "player") == local)
					entry = scores.GetChild(i);
			// Only a strictly better value replaces the stored one. On a "low" board holding 50, a
			// 45 is stored while another 50 is not, so the old date and its place among ties
			// remain.
			const bool better = entry.IsNull() || (low ? value < entry.GetI64("value", 0) : value > entry.GetI64("value", 0));
			if (better) {
				if (entry.IsNull()) {
					entry = scores.GetOrCreateChild(("s" + std::to_string(scores.GetChildCount())).c_str());
					entry.SetString("player", local.c_str());
				}
				entry.SetI64("value", value);
				entry.SetUI64("context", context);
				entry.SetUI32("date", Now());
				Save();
			}
		}
		completion(error);
	});
	return true;
}

void CLocalGameKit::LoadLeaderboards(std::function<void(const Error& error)> completion) {
	// There is no list to deliver; the answer only tells whether an error was injected.
	Queue([this, completion]() { completion(Injected("leaderboards")); });
}

bool CLocalGameKit::ReportAchievement(const SAchievement& achievement, std::function<void(const Error& error)> completion) {
	if (achievement.identifier.empty())
		return false;
	Queue([this, achievement, completion]() {
		const Error error = Injected("report_achievement");
		if (!error) {
			const DBRef store = m_Node.GetOrCreateChild("achievements");
			const char* id = achievement.identifier.c_str();
			// Progress does not go down: with 60 stored, a report of 40 leaves 60. The log line
			// cuts off the fraction, so 99.5 prints as 99%, but the full value is stored.
			const Real percent = std::max(store.GetReal(id, 0.0f), Real(achievement.percentComplete));
			Print("achievement " + achievement.identifier + " " + std::to_string(I32(percent)) + "%");
			store.SetReal(id, percent);
			Save();
		}
		completion(error);
	});
	return true;
}

void CLocalGameKit::LoadAchievements(
	std::function<void(const std::vector<SAchievement>& achievements, const Error& error)> completion) {
	Queue([this, completion]() {
		const Error error = Injected("achievements");
		std::vector<SAchievement> out;
		// Achievements are parameters of one node, with the id as the name and the percentage as
		// the value, so they are listed through the node's parameters and not its children.
		const CDBNode* pStore = m_Node.FindChild("achievements").GetNode();
		for (UI32 i = 0; !error && pStore && i < pStore->GetParamCount(); ++i) {
			const SMetaParam* pParam = pStore->GetParam(i);
			SAchievement a;
			a.identifier = pParam->m_Name.GetText() ? pParam->m_Name.GetText() : "";
			a.percentComplete = m_Node.FindChild("achievements").GetReal(a.identifier.c_str(), 0.0f);
			out.push_back(a);
		}
		completion(out, error);
	});
}

void CLocalGameKit::LoadAchievementDescriptions(
	std::function<void(const std::vector<SAchievementDescription>& descriptions, const Error& error)> completion) {
	Queue([this, completion]() {
		const Error error = Injected("descriptions");
		std::vector<SAchievementDescription> out;
		const DBRef list = m_Node.FindChild("descriptions");
		// The error test in the loop condition leaves the list empty when an error was injected.
		// Each child's name is the achievement's id.
		for (I32 i = 0; !error && i < list.GetChildCount(); ++i) {
			const DBRef d = list.GetChild(i);
			out.push_back(SAchievementDescription {d.GetName().GetText(), Text(d, "title"), Text(d, "achieved"),
				Text(d, "unachieved"), d.GetBool("hidden", false), d.GetI32("points", 0)});
		}
		completion(out, error);
	});
}

// Turns a stored node into a challenge. Only the fields of its own kind are filled; for KIND_OTHER
// both the score and the achievement id keep their defaults.
SChallenge CLocalGameKit::ReadChallenge(const DBRef& node) const {
	SChallenge challenge;
	const std::string kind = Text(node, "kind");
	challenge.kind = kind == "score" ? SChallenge::KIND_SCORE
		: kind == "achievement"      ? SChallenge::KIND_ACHIEVEMENT
									 : SChallenge::KIND_OTHER;
	// A player the service does not know still has an id.
	auto player = [this](const std::string& id) -> std::optional<SPlayer> {
		if (id.empty())
			return std::nullopt;
		return FindPlayer(id).value_or(SPlayer {id, "", ""});
	};
	challenge.issuingPlayer = player(Text(node, "issuer"));
	challenge.receivingPlayer = player(Text(node, "receiver"));
	challenge.state = node.GetI32("state", 0);
	challenge.issueDate = node.GetUI32("issued", 0);
	// A "completed" date in the node is ignored until the state says so.
	if (challenge.state == SChallenge::STATE_COMPLETED)
		challenge.completionDate = node.GetUI32("completed", 0);
	if (challenge.kind == SChallenge::KIND_SCORE) {
		challenge.score.leaderboardID = Text(node, "board");
		challenge.score.value = node.GetI64("value", 0);
		challenge.score.context = node.GetUI64("context", 0);
		// The score to beat belongs to the issuer, and stays without a player id when the node
		// names none.
		if (challenge.issuingPlayer)
			challenge.score.playerID = challenge.issuingPlayer->playerID;
	} else if (challenge.kind == SChallenge::KIND_ACHIEVEMENT) {
		challenge.achievementID = Text(node, "achievement");
	}
	return challenge;
}

void CLocalGameKit::LoadReceivedChallenges(
	std::function<void(const std::vector<SChallenge>& challenges, const Error& error)> completion) {
	Queue([this, completion]() {
		const Error error = Injected("challenges");
		std::vector<SChallenge> out;
		const std::string local = Text(m_Node.FindChild("local_player"), "id");
		const DBRef list = m_Node.FindChild("challenges");
		for (I32 i = 0; !error && i < list.GetChildCount(); ++i)
			if (Text(list.GetChild(i), "receiver") == local)
				out.push_back(ReadChallenge(list.GetChild(i)));
		completion(out, error);
	});
}

// Calls the listener directly, before returning, and not through the queue. It needs no sign-in
// and leaves the stored challenge unchanged.
bool CLocalGameKit::RaiseChallengeNotification(I32 kind, const char* challenge, const char* friendID) {
	const DBRef node = m_Node.FindChild("challenges").FindChild(challenge ? challenge : "");
	if (!m_pListener || node.IsNull() || kind < 1 || kind > 4)
		return false;
	const std::string local = Text(m_Node.FindChild("local_player"), "id");
	const SPlayer player = FindPlayer(local).value_or(SPlayer {local, "", ""});
	const std::string friendText = friendID ? friendID : "";
	const SPlayer other = FindPlayer(friendText).value_or(SPlayer {friendText, "", ""});
	const SChallenge record = ReadChallenge(node);
	switch (kind) {
	case 1:
		m_pListener->WantsToPlayChallenge(player, record);
		break;
	case 2:
		m_pListener->DidReceiveChallenge(player, record);
		break;
	case 3:
		m_pListener->DidCompleteChallenge(player, record, other);
		break;
	// Kind 4, since the range was checked above.
	default:
		m_pListener->IssuedChallengeWasCompleted(player, record, other);
		break;
	}
	return true;
}

bool CLocalGameKit::PresentChallengeComposer(const std::string& message, const std::vector<SPlayer>& players,
	const SChallenge& subject, ChallengeComposeHandler completion) {
	(void)message;
	Print(std::string(subject.kind == SChallenge::KIND_ACHIEVEMENT ? "achievement" : "score") +
		" challenge composer shown (" + std::to_string(players.size()) + " players)");
	// The completion stays with the view until SendChallenge answers it with the players or
	// CloseView answers it with false and no players. The subject is used only for the log line.
	SView view {VIEW_CHALLENGE_COMPOSER, nullptr, {}, std::move(completion)};
	for (const SPlayer& player : players)
		view.players.push_back(player.playerID);
	m_aViews.push_back(std::move(view));
	return true;
}

bool CLocalGameKit::SendChallenge() {
	if (m_aViews.empty() || m_aViews.back().kind != VIEW_CHALLENGE_COMPOSER)
		return false;
	// The view is moved out and popped before its handler runs, because the handler may open
	// another view and so change the vector.
	SView view = std::move(m_aViews.back());
	m_aViews.pop_back();
	Print("challenge sent to " + std::to_string(view.players.size()) + " players");
	if (view.onChallenge)
		view.onChallenge(true, view.players);
	return true;
}

void CLocalGameKit::PresentSignInView() {
	Print("sign-in view shown");
	// Carries no handler, as CloseView recognises the kind and signs the player in.
	m_aViews.push_back(SView {VIEW_SIGN_IN, nullptr, {}, nullptr});
}

bool CLocalGameKit::PresentGameCenterView(I32 viewState, const std::optional<std::string>& leaderboardID,
	std::function<void()> didFinish) {
	if (viewState == VIEW_STATE_ACHIEVEMENTS)
		Print("achievements view shown");
	else
		Print("leaderboard view shown" + (leaderboardID ? " (" + *leaderboardID + ")" : std::string()));
	// The state and the leaderboard id only shape the log line; the view keeps just the handler to
	// call when it is closed.
	m_aViews.push_back(SView {VIEW_GAME_CENTER, std::move(didFinish), {}, nullptr});
	return true;
}

bool CLocalGameKit::PresentFriendRequestComposer(const std::optional<std::string>& message,
	const std::vector<std::string>& recipients, bool asEmail, std::function<void()> didFinish) {
	(void)message;
	(void)asEmail;
	// Kept apart from the view, so GetLastRecipients still answers after the composer has closed.
	m_aLastRecipients = recipients;
	Print("friend request composer shown (" + std::to_string(recipients.size()) + " recipients)");
	m_aViews.push_back(SView {VIEW_COMPOSER, std::move(didFinish), {}, nullptr});
	return true;
}

// Only queues the completion. The stack of views is not touched here; views leave it through
// CloseView or SendChallenge.
void CLocalGameKit::DismissView(std::function<void()> completion) {
	if (completion)
		Queue(std::move(completion));
}

bool CLocalGameKit::CloseView() {
	if (m_aViews.empty())
		return false;
	// Popped before any handler runs, as in SendChallenge, so a handler that opens a view pushes
	// onto a stack that no longer holds this one.
	SView view = std::move(m_aViews.back());
	m_aViews.pop_back();
	if (view.kind == VIEW_SIGN_IN)
		Authenticate();
	else if (view.kind == VIEW_CHALLENGE_COMPOSER && view.onChallenge)
		view.onChallenge(false, {});
	else if (view.didFinish)
		view.didFinish();
	return true;
}

} // namespace gamekit
} // namespace vorn
