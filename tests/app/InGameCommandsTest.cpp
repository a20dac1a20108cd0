// The in-game console commands on a small level (three locators, one of them
// "noauto", a light, a flow script and an animated gate): a transcript of
// their replies (golden, line ends kept) and what they did to the world, the
// sounds and the profile; registration in the table's order; and the same
// commands without a world.
#include "engine/db/DBResource.h"
#include "game/app/InGameCommands.h"
#include "game/app/Profile.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/app/states/StateTestPlatform.h"

#include "tests/world/effects/EffectFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

// The state's side, recorded.
class CRecordingCommands : public CInGameCommands {
public:
	using CInGameCommands::CInGameCommands;
	// A playlist is recorded by its node's name, and an invalid reference as "none", so a call
	// that brought no playlist still leaves an entry to compare.
	void NextTrack(const DBRef& playlist) override {
		m_aCalls.push_back(std::string("next track ") + (playlist.IsValid() ? playlist.GetName().GetText() : "none"));
	}
	void SkipToEnd() override { m_aCalls.push_back("skip to end"); }
	void SkipToNext() override { m_aCalls.push_back("skip to next"); }
	// The command and its words are joined by single spaces: "camera_set" with "cam_1" and "1" is
	// kept as "ui camera_set cam_1 1". The true it returns tells the caller that the command was
	// handled.
	bool HandleUICommand(const char* command, const TArray<String>& words) override {
		std::string call = std::string("ui ") + command;
		for (UI32 i = 0; i < words.GetCount(); ++i)
			call += std::string(" ") + words[i].GetText();
		m_aCalls.push_back(call);
		return true;
	}
	// One list for all the overrides, in call order, so a comparison with it also checks the order
	// between music, UI and skip calls.
	std::vector<std::string> m_aCalls;
};

// A fresh application, level and world for each test. The constructor fills the database first,
// then builds the world from the level, and registers the commands last; tests drive them through
// Run() as console lines. Commands change the level and world, so the lines within one test build
// on each other.
struct InGameCommandsTest : ::testing::Test {
	InGameCommandsTest() : commands(app) {
		const DBRef root = app.GetDatabase()->GetRoot();
		root.GetOrCreateChild("defs").CreateChild("game_obj_def", "door").SetI32("hp", 1);
		// Finds by name the node the line above created and adds its type; the locators below
		// point to it as "/defs.door".
		root.GetOrCreateChild("defs").GetOrCreateChild("door").SetString("type", "game_obj");
		test::MakeEffectDefinition(root.GetOrCreateChild("fx"), "sparks").SetI32("count", 4);
		root.GetOrCreateChild("snd").GetOrCreateChild("bang").SetI32("volume", 1);
		root.GetOrCreateChild("platform").GetOrCreateChild("url").SetString("rategame", "https://example.org/rate");
		const DBRef playlists = root.GetOrCreateChild("game").GetOrCreateChild("mission").GetOrCreateChild("environment");
		// The playlist is stored as a path, which leads to the node made on the next line; the
		// recorded calls show that node's name, "pl_mission".
		playlists.SetString("playlist", "/music.pl_mission");
		root.GetOrCreateChild("music").GetOrCreateChild("pl_mission").SetI32("last_played", 0);

		level = root.GetOrCreateChild("test_level");
		const DBRef locators = level.GetOrCreateChild("locators");
		for (const char* name : {"door_1", "door_2", "lamp_post"}) {
			const DBRef locator = locators.CreateChild("gloc", name);
			locator.SetString("def", "/defs.door");
		}
		locators.FindChild("lamp_post").SetBool("noauto", true);
		locators.FindChild("lamp_post").SetVec3("pos", Vec3f(3.2f, 0, 4.7f));
		// Turned to look along +x: its forward row ends in the next tile.
		Matrix33f turned;
		// The rows stay at right angles and of unit length, and the first crossed with the second
		// gives the third, so this is a pure rotation without mirroring.
		turned.SetRow(0, Vec3f(0, 0, -1));
		turned.SetRow(1, Vec3f(0, 1, 0));
		turned.SetRow(2, Vec3f(1, 0, 0));
		locators.FindChild("lamp_post").SetMatrix33("rot", turned);
		level.GetOrCreateChild("lights").CreateChild("glight", "lamp_3");
		const DBRef flow = level.GetOrCreateChild("script").GetOrCreateChild("mission");
		flow.GetOrCreateChild("OnDoorOpen").SetBool("once", false);
		// The name carries the channel number in three digits: setting channel 0x10, which is 16,
		// starts this entry.
		flow.GetOrCreateChild("OnSignal_016_On").SetBool("once", false);

		world = MakeRef<CGameWorld>();
		TSmartPtr<CSGAnimation> gate = MakeRef<CSGAnimation>("gate");
		// Each with a small clip: one without would end at its first update.
		TSmartPtr<CAnimationData> clip = MakeRef<CAnimationData>();
		clip->m_fRate = 30;
		clip->m_uiFrameCount = 2;
		// The order counts: "open" becomes instance 0 of the gate and "close" instance 1, and the
		// transcript test reads them by those indices.
		for (const char* name : {"open", "close"}) {
			CAnimationInstance* pInstance = new CAnimationInstance(name);
			pInstance->SetClip(clip);
			gate->AddAnimation(pInstance);
		}
		// The world builds its scene from the level's, as a stage's does.
		TSmartPtr<CSGGroup> scene = MakeRef<CSGGroup>("scene");
		scene->AddChild(gate);
		const DBRef environment = level.GetOrCreateChild("environment");
		// The scene hangs in the level's environment as a resource named "scene". It has to be
		// there before Init() is given the level, or the world would have no gate to animate.
		TSmartPtr<CDBResource> resource(new CDBResource());
		resource->SetName("scene");
		resource->SetObject(scene);
		environment.AddChild(DBRef(resource.Get()), false);
		RegisterWorldClasses(level.GetDatabase());
		RegisterGameObjects(level.GetDatabase());
		// A constructor cannot use ASSERT_TRUE, which returns from the function; a failed Init()
		// is recorded here and the test body still runs.
		EXPECT_TRUE(world->Init(level));
		// Commands look for the world when a line runs, not when they are registered: a test can
		// take it away later with SetWorld(nullptr) and leave the registration as it is.
		commands.SetWorld(world);
		RegisterInGameCommands(app, commands);
	}
	// The body runs before the members are destroyed, so the application and the commands are both
	// still alive while they are parted.
	~InGameCommandsTest() override { UnregisterInGameCommands(app, commands); }
	std::string Run(const char* line) {
		// The capture lives for one line only, so the text returned is that line's reply and
		// nothing from the lines before it.
		CConsoleCapture capture(app.GetConsole());
		app.GetConsole().Execute(line);
		return capture.m_Text;
	}
	db::CDBGameLocator* Locator(const char* name) { return AsGameLocator(level.FindChild("locators").FindChild(name)); }

	// Members are built in this order and destroyed in reverse: commands takes app in its
	// constructor and so must stay declared after it.
	CStateTestPlatform platform;
	CApp app;
	CRecordingCommands commands;
	DBRef level;
	TSmartPtr<CGameWorld> world;
};

TEST_F(InGameCommandsTest, TheRepliesMatchTheTranscript) {
	// The order of the lines is part of the test. The first "unspawn lamp_post" has an object to
	// remove because "spawn \"*\"" came earlier, the second has none, and stopfx on the gate needs
	// the playfx before it. A line moved or added changes later replies and the golden file with
	// them.
	const char* const lines[] = {"faction Player Mutant 1 1", "faction Player Mutant \"true\" 1", "faction Player Mutant 1",
		"faction Player Bandits 1 0", "set_channel 300 1", "set_channel 0x10 1", "stopsnd all", "stopsnd all 2", "music",
		"music /nope", "playsnd /nope", "playsnd /snd.bang 0.5", "stopsnd /snd.bang", "fix_error ALL", "editui_on", "rb",
		"editui exit", "inv", "inv nobody", "give", "give x door_1", "give x nobody", "rui", "www /platform.url.rategame",
		"www \"https://example.org/x\"", "give_achievement x", "spawn \"*\"", "spawn \"door_*\"", "smite ghost", "unspawn lamp_post",
		"unspawn lamp_post", "smite lamp_post", "smite door_1", "respawn door_1", "respawn nobody", "signal light lamp_3 TOGGLE",
		"signal light lamp_3", "signal mission OnDoorOpen", "signal door_1 open", "signal \"door_*\"", "signal ghost",
		"anim gate open \"true\"", "anim gate close", "anim_event gate open 2.5", "anim_event gate open 2.5 OnOpen", "anim nope x",
		"anim gate x", "anim_pause gate open", "playfx", "playfx \"/x\" door_1", "playfx /fx.sparks lamp_post",
		"playfx /fx.sparks lamp_post", "playfx /fx.sparks gate 1", "playfx /fx.sparks nowhere", "stopfx /fx.sparks gate 1",
		"stopfx /fx.sparks nowhere", "camera_set cam_1 1", "skip_to_cutscene_end", "sequence_done",
		"reset_profile_and_restart"};
	std::string transcript;
	for (const char* line : lines)
		transcript += std::string("> ") + line + "\r\n" + Run(line);
	const std::string goldenPath = vorn::test::SourcePath("/tests/golden/app/ingame_commands.txt");
	// Binary mode keeps each "\r\n" as it is. A golden file that cannot be opened reads as empty,
	// so the comparison fails and the actual transcript is written out.
	std::ifstream in(goldenPath, std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (transcript != golden)
		std::ofstream(test::BuildFolder() + "ingame_commands_actual.txt", std::ios::binary) << transcript;
	EXPECT_EQ(transcript, golden) << "actual transcript: " << test::BuildFolder() << "ingame_commands_actual.txt";

	// "true" reads 0 and wrote 0 both ways; the unknown faction is 10, one
	// way, and the other way keeps its default: hostile.
	EXPECT_EQ(world->GetFactionRelation(0, 1), 0);
	EXPECT_EQ(world->GetFactionRelation(1, 0), 0);
	EXPECT_EQ(world->GetFactionRelation(0, 10), 2);
	EXPECT_EQ(world->GetFactionRelation(10, 0), 2);
	EXPECT_EQ(world->GetSignal(16), 1.0f);
	const TArray<String>& started = world->GetFlowMachine().GetStarted();
	// The count is asserted before the indexing below, which would otherwise read past the end.
	// The entries follow the lines: set_channel 0x10 comes before "signal mission OnDoorOpen".
	ASSERT_EQ(started.GetCount(), 2u);
	EXPECT_EQ(started[0], String("OnSignal_016_On"));
	EXPECT_EQ(started[1], String("OnDoorOpen"));
	// "playsnd /nope" adds no entry, and "stopsnd /snd.bang" does not take the played one out.
	ASSERT_EQ(commands.GetPlayedSounds().GetCount(), 1u);
	EXPECT_EQ(commands.GetPlayedSounds()[0], String("/snd.bang"));
	// The anim lines that name an unknown node or sequence leave no entry here, and the quoted
	// "true" of the first one is not among the recorded words.
	EXPECT_EQ(commands.m_aCalls,
		(std::vector<std::string> {"next track pl_mission", "next track pl_mission", "ui anim gate open", "ui anim gate close",
			"ui camera_set cam_1 1", "skip to end", "skip to next"}));
	// The first address was given as a database path and is opened as the string stored there; the
	// second was given literally and is opened unchanged.
	EXPECT_EQ(platform.m_aOpened, (std::vector<std::string> {"https://example.org/rate", "https://example.org/x"}));
	// Every locator was spawned, "noauto" too, and a live one survives a
	// respawn.
	for (const char* name : {"door_1", "door_2"})
		EXPECT_TRUE(Locator(name)->IsSpawned()) << name;
	EXPECT_FALSE(Locator("lamp_post")->IsSpawned());
	EXPECT_FALSE(world->GetLights().FindLight(String("lamp_3"))->IsOn());
	// "true" reads 0: the gate's other animation kept playing.
	CSGAnimation* pGate = world->GetAnimations()[0].Get();
	EXPECT_EQ(pGate->GetInstance(0)->m_uiState, CAnimationInstance::STATE_HELD);
	EXPECT_EQ(pGate->GetInstance(1)->m_uiState, CAnimationInstance::STATE_PLAYING);
	// Of the two anim_event lines only the one that names an event adds it.
	ASSERT_EQ(pGate->GetInstance(0)->GetEventCount(), 1u);
	EXPECT_EQ(pGate->GetInstance(0)->GetEvent(0)->m_strName, String("OnOpen"));
	// Two equal lines are two records, kept as words; the stopped effect on
	// the gate is gone.
	ASSERT_EQ(commands.GetPlayedFx().GetCount(), 3u);
	EXPECT_EQ(commands.GetPlayedFx()[0][1], String("lamp_post"));
	EXPECT_EQ(world->GetEffects().GetRunning().GetCount(), 2u);
	// The locator is unspawned: the effect faces from its tile to the tile of its look-at point.
	EXPECT_EQ(world->GetEffects().GetRunning()[0]->GetDirection(), Vec3f(1, 0, 0));
	// The locator stands at (3.2, 0, 4.7), in tile (3, 4), whose centre is (3.5, 4.5). One unit
	// along +x gives (4.2, 4.7), in tile (4, 4) with its centre at (4.5, 4.5), so the direction
	// between the centres is exactly (1, 0, 0).
	EXPECT_EQ(world->GetEffects().GetRunning()[0]->GetPosition(), Vec3f(3.5f, 0, 4.5f));
	EXPECT_EQ(GetProfile(*app.GetAppSave())->GetAchievementQueue().GetChildCount(), 0);
}

TEST_F(InGameCommandsTest, AChannelValueIsKeptAsAReal) {
	// Fifty digits read as infinity; a word that is no number (NaN among
	// them) reads 0.
	const std::string huge(50, '9');
	const Real inf = std::numeric_limits<Real>::infinity();
	// The values would show a detour through an integer: 1e12 does not fit 32 bits, and 2.9 would
	// come back as 2. Fifty nines are near 1e50, beyond a float's largest value of about 3.4e38.
	const struct {
		std::string value;
		Real signal;
	} cases[] = {
		{"1000000000000", 1e12f}, {"-1000000000000", -1e12f}, {huge, inf},
		{"-" + huge, -inf}, {"nan", 0.0f},	{"2.9", 2.9f}, {"-2.9", -2.9f},
	};
	for (const auto& c : cases) {
		// A value that no case expects, so the 0 for "nan" must have been written by the command
		// and cannot be left from the case before.
		world->SetSignal(5, 77);
		EXPECT_EQ(Run(("set_channel 5 " + c.value).c_str()), "") << c.value;
		EXPECT_FLOAT_EQ(world->GetSignal(5), c.signal) << c.value;
	}
}

TEST_F(InGameCommandsTest, TheyAreRegisteredInTheTablesOrderAndRemovedOnLeaving) {
	// Checked first, so that the false results after unregistering mean a removal and not a
	// command that was never there.
	EXPECT_TRUE(app.IsCommandRegistered("spawn"));
	UnregisterInGameCommands(app, commands);
	for (const SInGameCommandDef& def : kInGameCommands)
		EXPECT_FALSE(app.IsCommandRegistered(def.pszName)) << def.pszName;
	// Registered again so that the fixture's destructor finds the commands it removes.
	RegisterInGameCommands(app, commands);
	// Pins positions in the table: an entry inserted ahead of "spawn" moves it off index 26 and
	// fails here.
	EXPECT_EQ(std::string(kInGameCommands[26].pszName), "spawn");
	EXPECT_EQ(kInGameCommands[27].iId, 0);
}

TEST_F(InGameCommandsTest, TheObjectCommandReachesObjectsByNameOrPrefix) {
	// The doors respawned with a model that plays "swing".
	TSmartPtr<CSGAnimation> leaf = MakeRef<CSGAnimation>("leaf");
	TSmartPtr<CAnimationData> clip = MakeRef<CAnimationData>();
	// Thirty frames at 30 a second make a clip of one second.
	clip->m_fRate = 30;
	clip->m_uiFrameCount = 30;
	CAnimationInstance* pSwing = new CAnimationInstance("swing");
	pSwing->SetClip(clip);
	leaf->AddAnimation(pSwing);
	TSmartPtr<CDBResource> mesh(new CDBResource());
	mesh->SetName("mesh");
	mesh->SetObject(leaf);
	// Both doors share this definition, so one mesh serves them both. It is added before the spawn
	// lines below, which create the doors anew with it.
	app.GetDatabase()->GetRoot().ResolvePath("/defs.door").AddChild(DBRef(mesh.Get()), false);
	for (const char* line : {"unspawn door_1", "unspawn door_2", "spawn door_1", "spawn door_2"})
		Run(line);
	// Looks the object up again at each call. The class is checked before the cast, and an object
	// without an animation node reads as not swinging; the later true result for the same door
	// shows that its node was there.
	auto Swinging = [this](const char* name) {
		CWorldObject* pObject = Locator(name)->GetWorldObject();
		CSGAnimation* pAnim = IsKindOf(pObject, &CGameObject::s_ClassDesc)
			? static_cast<CGameObject*>(pObject)->GetAnimationNode()
			: nullptr;
		return pAnim && pAnim->IsPlaying(pAnim->FindAnimation("swing"));
	};
	EXPECT_EQ(Run("signal door_1 anim nosuch"), "No such animation sequence.\r\n");
	EXPECT_FALSE(Swinging("door_1"));
	EXPECT_EQ(Run("signal door_1 anim swing"), "");
	EXPECT_TRUE(Swinging("door_1"));
	EXPECT_FALSE(Swinging("door_2"));
	// Upper case still matches the lower-case names. door_1 was already swinging, so door_2 is the
	// one that proves the prefix reached it.
	EXPECT_EQ(Run("signal \"DOOR_*\" anim swing"), "");
	EXPECT_TRUE(Swinging("door_2"));
	EXPECT_EQ(Run("signal nobody on"), "signal : Failed to signal object nobody.\r\n");
}

TEST_F(InGameCommandsTest, WithoutAWorldOnlyUsageTextsArePrinted) {
	// Only the world is taken away; the commands stay registered, so each line below still reaches
	// its handler and must do without one.
	commands.SetWorld(nullptr);
	std::string out;
	for (const char* line : {"spawn \"*\"", "smite ghost", "signal light lamp_3 on", "signal mission X", "anim gate open",
			 "playfx /fx.sparks door_1", "set_channel 1 1", "faction Player Mutant 1 1", "fix_error all", "build_sdf", "rtod",
			 "set_timeofday /x 1", "inv door_1"})
		out += Run(line);
	// The replies are joined in one string, so the silence of the other ten lines is checked too.
	// Without a world, "light" and "mission" are reported as the names of objects that could not
	// be signalled.
	EXPECT_EQ(out, "signal : Failed to signal object light.\r\nsignal : Failed to signal object mission.\r\n"
				   "inv : Locator door_1 not found.\r\n");
}

} // namespace
} // namespace vorn
