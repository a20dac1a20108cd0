// Sound groups through the audio manager: cycling and random picks on the
// seeded process random source, cooldowns counted down by frame updates,
// state kept by name across nodes and reloads until Clear, a sample node
// returned as it is, and which sounds a node matches.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

class SoundGroupsTest : public ::testing::Test {
protected:
	void SetUp() override {
		GetMathDevice()->Seed(1);
		m_spDb = new CDatabase();
		CDBConsole console(m_spDb, 0);
		console.Execute(
			"node sounds {\n"
			"  node hover { bool cycle = true; sample a { } sample b { } sample c { } }\n"
			"  node shot { real cooldown = 0.1; sample s1 { } sample s2 { } }\n"
			"  node solo { sample only { } }\n"
			"  node slow { real cooldown = 2.0; sample tick { } }\n"
			"  node other { node hover { bool cycle = true; sample x { } sample y { } sample z { } } }\n"
			"  node nested { node inner { sample deep { } } }\n"
			"  sample plain { real cooldown = 5; }\n"
			"}\n");
		CDBConsole::FreeLexicons();
		// Every sample node gets a loaded sample of its own.
		Attach(At("sounds"));
	}
	void Attach(const DBRef& node) {
		for (I32 i = 0; i < node.GetChildCount(); ++i) {
			DBRef child = node.GetChild(i);
			if (IsKindOf(child.GetNode(), &CDBSample::s_ClassDesc)) {
				TSmartPtr<CSample> spSample(new CSample());
				static_cast<CDBResource*>(child.GetNode())->SetObject(spSample);
				m_Samples.push_back(spSample);
			}
			Attach(child);
		}
	}
	DBRef At(const char* path) const { return m_spDb->GetRoot().ResolvePath(path); }
	// The name of the picked child, or "-" for no sample.
	std::string Pick(const char* path) {
		DBRef ref = At(path);
		CSample* pSample = m_Manager.ResolveSample(ref);
		return pSample ? ref.GetName().GetText() : "-";
	}

	TSmartPtr<CDatabase> m_spDb;
	std::vector<TSmartPtr<CSample>> m_Samples;
	CAudioManager m_Manager;
};

} // namespace

TEST_F(SoundGroupsTest, CyclingAndRandomGroupsPick) {
	std::string cycle;
	for (int i = 0; i < 5; ++i)
		cycle += Pick("sounds.hover");
	EXPECT_EQ(cycle, "abcab");
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(Pick("sounds.solo"), "only");
	// Two children at random never repeat: they alternate.
	const std::string first = Pick("sounds.shot");
	for (int i = 0; i < 6; ++i) {
		m_Manager.Update(0.2f);
		const std::string next = Pick("sounds.shot");
		EXPECT_NE(next, "-");
		EXPECT_EQ(next == first, i % 2 == 1) << i;
	}
}

TEST_F(SoundGroupsTest, CooldownRefusesUntilTheFramesHaveCountedItDown) {
	EXPECT_EQ(Pick("sounds.slow"), "tick");
	m_Manager.Update(1.0f / 60.0f);
	DBRef ref = At("sounds.slow");
	EXPECT_EQ(m_Manager.ResolveSample(ref), nullptr);
	EXPECT_EQ(ref.GetName(), String("slow")); // still the group
	for (int i = 0; i < 118; ++i)
		m_Manager.Update(1.0f / 60.0f);
	EXPECT_EQ(Pick("sounds.slow"), "-");
	m_Manager.Update(1.0f / 60.0f);
	m_Manager.Update(1.0f / 60.0f);
	EXPECT_EQ(Pick("sounds.slow"), "tick");
}

TEST_F(SoundGroupsTest, StateFollowsTheNameAndOnlyClearResetsIt) {
	EXPECT_EQ(Pick("sounds.hover"), "a");
	EXPECT_EQ(Pick("sounds.other.hover"), "y"); // the same name continues one cycle
	// Unloading and loading the group again keeps its place.
	CDBNodePtr spGroup = At("sounds.hover").GetNode();
	At("sounds").GetNode()->RemoveChild(spGroup);
	At("sounds").GetNode()->AddChild(spGroup);
	EXPECT_EQ(Pick("sounds.hover"), "c");
	m_Manager.Clear();
	EXPECT_EQ(Pick("sounds.hover"), "a");

	// A sample node is itself, and leaves the table alone; its own cooldown
	// is no group cooldown.
	EXPECT_EQ(Pick("sounds.plain"), "plain");
	EXPECT_EQ(Pick("sounds.plain"), "plain");
	EXPECT_EQ(m_Manager.GetGroupState(String("plain")).iLastPick, -1);
	// Groups are one level deep; an empty node gives nothing.
	EXPECT_EQ(Pick("sounds.nested"), "-");
	EXPECT_EQ(Pick("sounds.nested.inner.deep"), "deep");
	EXPECT_EQ(Pick("sounds.missing"), "-");
}

TEST_F(SoundGroupsTest, NodesMatchTheirOwnOrTheirChildrensSamples) {
	DBRef a = At("sounds.hover.a");
	CSample* pA = m_Manager.ResolveSample(a);
	ASSERT_NE(pA, nullptr);
	EXPECT_TRUE(CAudioManager::SampleMatches(pA, At("sounds.hover")));
	EXPECT_TRUE(CAudioManager::SampleMatches(pA, At("sounds.hover.a")));
	EXPECT_FALSE(CAudioManager::SampleMatches(pA, At("sounds.hover.b")));
	EXPECT_FALSE(CAudioManager::SampleMatches(pA, At("sounds.other.hover")));
	EXPECT_FALSE(CAudioManager::SampleMatches(pA, At("sounds")));
}
