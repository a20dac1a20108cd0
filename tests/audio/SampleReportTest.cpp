// A sound that cannot play says why, once, through the platform's log: a
// sound file that is missing or cut short in the bundle, and a sample node
// played while its sample is not loaded.
#include "engine/audio/AudioManager.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace audio_test;

// A platform on its own bundle folder whose log is kept line by line.
class CLogPlatform : public CPlatform {
public:
	CLogPlatform(const std::string& bundle, const std::string& documents)
		: CPlatform(bundle.c_str(), documents.c_str()) {}
	void LogMessagev(const char* format, va_list args) override {
		char text[512];
		std::vsnprintf(text, sizeof(text), format, args);
		m_Lines.push_back(text);
	}
	std::vector<std::string> m_Lines;
};

TEST(SampleReport, AMissingOrTruncatedSoundFileIsNamedOnceAndLoadsNothing) {
	CTempRoots roots;
	const std::vector<byte> whole = ReadFixture("mono16_1000.wav");
	ASSERT_GT(whole.size(), 100u);
	std::ofstream(roots.Bundle() + "/cut.wav", std::ios::binary)
		.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size() / 2));
	std::ofstream(roots.Bundle() + "/whole.wav", std::ios::binary)
		.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size()));
	CLogPlatform platform(roots.Bundle(), roots.Documents());
	CRenderRig rig;
	for (int round = 0; round < 2; ++round)
		for (const char* name : {"cut.wav", "gone.wav"})
			EXPECT_FALSE(rig.Device().LoadSample(String(name))->HasData()) << name;
	EXPECT_TRUE(rig.Device().LoadSample(String("whole.wav"))->HasData());
	EXPECT_EQ(platform.m_Lines,
		(std::vector<std::string> {"sound : the file 'cut.wav' is damaged or of no known kind and was not loaded.",
			"sound : the file 'gone.wav' is missing and was not loaded."}));
}

TEST(SampleReport, ASampleNodeWithoutItsSampleIsNamedOnceWhenPlayed) {
	CTempRoots roots;
	CLogPlatform platform(roots.Bundle(), roots.Documents());
	TSmartPtr<CDatabase> spDb(new CDatabase());
	{
		CDBConsole console(spDb, 0);
		console.Execute("node game { node sounds {\n"
						"  sample tone { }\n"
						"  sample loaded { }\n"
						"  node group { sample only { } }\n"
						"  node plain { }\n"
						"} }\n");
		CDBConsole::FreeLexicons();
	}
	const DBRef sounds = spDb->GetRoot().ResolvePath("/game.sounds");
	TSmartPtr<CSample> spSample(new CSample());
	static_cast<CDBResource*>(sounds.FindChild("loaded").GetNode())->SetObject(spSample);
	CAudioManager manager;
	for (int round = 0; round < 2; ++round)
		for (const char* name : {"tone", "loaded", "group", "plain"}) {
			DBRef ref = sounds.FindChild(name);
			EXPECT_EQ(manager.ResolveSample(ref) != nullptr, std::string(name) == "loaded") << name;
		}
	// A plain node promises no sample, so it is no missing one.
	EXPECT_EQ(platform.m_Lines, (std::vector<std::string> {
									"sound : sample '/game.sounds.tone' is not loaded and plays nothing.",
									"sound : sample '/game.sounds.group.only' is not loaded and plays nothing."}));
}

} // namespace
} // namespace vorn
