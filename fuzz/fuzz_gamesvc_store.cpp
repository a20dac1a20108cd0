// The local game service's store from untrusted bytes: whatever lies in
// "gamesvc/store.sav" is bound, the player signs in, friends load with a
// friends board, achievements and their descriptions load and scores are
// posted. No crash; a store that does not read is set aside; converted texts
// stay within 32765 units; the service still answers.
#include "engine/db/Database.h"
#include "engine/online/LocalGameKit.h"
#include "engine/platform/net/GameCenterImpl.h"
#include "engine/platform/net/LeaderboardsGC.h"
#include "engine/platform/Platform.h"
#include "fuzz/FuzzHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace vorn;

namespace {

[[noreturn]] void Fail(int line) {
	std::fprintf(stderr, "fuzz_gamesvc_store: the check of line %d failed\n", line);
	std::abort();
}

// The seed every run starts from: one player, one friend, one board.
void Seed(const DBRef& node) {
	const DBRef local = node.GetOrCreateChild("local_player");
	local.SetString("id", "L");
	local.SetString("display_name", "Lead");
	local.SetString("signin", "auto");
	node.GetOrCreateChild("players").GetOrCreateChild("F").SetString("display_name", "Friend");
	node.GetOrCreateChild("friends").GetOrCreateChild("F");
	node.GetOrCreateChild("leaderboards").GetOrCreateChild("lb").SetString("order", "high");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static const std::string s_Documents = [] {
		const std::filesystem::path& folder = fuzz::ScratchFolder("gamesvc_store");
		std::filesystem::create_directories(folder / "gamesvc");
		return folder.string();
	}();
	const std::string store = s_Documents + "/gamesvc/store.sav";
	std::filesystem::remove(store + ".bad");
	std::ofstream(store, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
	CPlatform platform(s_Documents.c_str(), s_Documents.c_str());
	TSmartPtr<CDatabase> spDatabase = MakeRef<CDatabase>();
	const DBRef node = spDatabase->GetRoot().GetOrCreateChild("gamesvc");
	Seed(node);
	gamekit::CLocalGameKit kit;
	kit.Install();
	kit.Bind(node, spDatabase, platform.GetSaveFileDevice());
	const bool setAside = std::filesystem::exists(store + ".bad");
	if (setAside && std::filesystem::exists(store))
		Fail(__LINE__);
	{
		ios::CLeaderboardsGC device;
		device.AddAchievement("a", SAchievementDesc());
		SLeaderboardSettings settings;
		settings.m_strFriendsLeaderboard = "lb";
		device.Configure(settings);
		for (int frame = 0; frame < 6; ++frame) {
			device.DeliverEvents();
			device.Update(0.0f);
			if (frame == 3 && device.IsSignedIn()) {
				SLeaderboardRequest board;
				board.m_strName = "lb";
				SLeaderboardScore score;
				score.m_iValue = I64(size);
				device.PostScore(board, score);
				device.AwardAchievement("a");
			}
		}
		for (I32 i = 0; i < device.GetNumFriends(); ++i) {
			const CLeaderboardUser* pFriend = device.GetFriend(i);
			if (!pFriend || pFriend->m_wstrID.GetLength() > 32765 || pFriend->m_wstrDisplayName.GetLength() > 32765)
				Fail(__LINE__);
		}
		for (UI32 i = 0; i < device.GetAchievements().GetCount(); ++i)
			if (device.GetAchievements().GetAt(i)->m_wstrTitle.GetLength() > 32765)
				Fail(__LINE__);
		// The service still answers.
		if (device.GetName() != String("Stub") || !device.IsAvailable())
			Fail(__LINE__);
	}
	kit.Uninstall();
	return 0;
}
