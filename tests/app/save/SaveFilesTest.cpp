// Save files on a real documents folder: their bytes, the alternating pair,
// the choice of the newer readable file, damaged files and what the log
// says of them, a write that fails, and meta records.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "game/app/save/AppSave.h"
#include "game/app/save/SaveMeta.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

namespace vorn {
namespace {

UI32 WordAt(const std::string& bytes, size_t offset) {
	UI32 word = 0;
	std::memcpy(&word, bytes.data() + offset, 4);
	return word;
}

struct SaveFilesTest : ::testing::Test {
	SaveFilesTest() : platform(MakeScratchFolder("saves")), database(MakeRef<CDatabase>()), save(MakeRef<CAppSave>(database->GetRoot())) {}
	DBRef Profile() { return save->GetSaveRoot().FindChild("profile"); }

	CSaveTestPlatform platform;
	TSmartPtr<CDatabase> database;
	TSmartPtr<CAppSave> save;
};

TEST_F(SaveFilesTest, ProfileSavesAlternateAndHoldTheSaveAndDatabaseHeaders) {
	DBRef profile = save->GetProfile();
	profile.SetI32("kills", 7);
	EXPECT_FALSE(save->SaveProfile()); // no load yet: no slot
	EXPECT_FALSE(save->LoadProfile());
	EXPECT_EQ(save->GetProfileSlot(), 1);
	ASSERT_TRUE(save->SaveProfile());
	EXPECT_TRUE(platform.Exists("TQV_profile_A.sav"));
	EXPECT_FALSE(platform.Exists("TQV_profile_B.sav"));
	EXPECT_EQ(Profile().GetUI64("APPSAVE_REVISION", 0), 1u);
	ASSERT_TRUE(save->SaveProfile());
	EXPECT_TRUE(platform.Exists("TQV_profile_B.sav"));
	EXPECT_EQ(Profile().GetUI64("APPSAVE_REVISION", 0), 2u);
	EXPECT_FALSE(platform.Exists("TQV_profile_A.meta"));
	// "Ab" as UTF-16 units, low byte first: 41 00 62 00.
	EXPECT_EQ(Profile().GetString("APPSAVE_DEVICE_NAME", EmptyString()), String("QQBiAA=="));
	EXPECT_EQ(Profile().GetString("APPSAVE_DEVICE_MODEL", EmptyString()), String("iPad3,4"));

	const std::string file = platform.Bytes("TQV_profile_B.sav");
	ASSERT_GT(file.size(), 12u);
	EXPECT_EQ(file.substr(0, 4), "QdZP");
	const UI32 inflated = WordAt(file, 4);
	EXPECT_EQ(WordAt(file, 8), file.size() - 12);
	std::string data(inflated, '\0');
	uLongf produced = inflated;
	ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(data.data()), &produced,
				  reinterpret_cast<const Bytef*>(file.data() + 12), uLong(file.size() - 12)),
		Z_OK);
	const UI32 expected[8] = {0x6C2A5D04, 0x10000, 0x54515673, 1000, 0x6C2A5D04, 0x10000, 0xDA7ABA5E, 0x10000};
	for (size_t i = 0; i < 8; ++i)
		EXPECT_EQ(WordAt(data, i * 4), expected[i]) << "word " << i;

	// A fresh manager loads the newer file and writes the older one next.
	TSmartPtr<CDatabase> other = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> reload = MakeRef<CAppSave>(other->GetRoot());
	ASSERT_TRUE(reload->LoadProfile());
	EXPECT_EQ(reload->GetProfile().GetI32("kills", 0), 7);
	EXPECT_EQ(reload->GetProfile().GetUI64("APPSAVE_REVISION", 0), 2u);
	EXPECT_EQ(reload->GetProfileSlot(), 1);
}

TEST_F(SaveFilesTest, ACutNewerFileNeverLoadsAndTheNextSaveOverwritesIt) {
	save->LoadProfile();
	save->GetProfile().SetString("who", "first");
	ASSERT_TRUE(save->SaveProfile()); // _A, revision 1
	save->GetProfile().SetString("who", "second");
	ASSERT_TRUE(save->SaveProfile()); // _B, revision 2
	const std::string newer = platform.Bytes("TQV_profile_B.sav");
	// The skipped file is named once in the log, with the reason.
	const std::string instead = "; 'TQV_profile_A.sav' is loaded instead\r\n";
	for (size_t cut = 0; cut < newer.size(); ++cut) {
		platform.Put("TQV_profile_B.sav", newer.substr(0, cut));
		TSmartPtr<CDatabase> other = MakeRef<CDatabase>();
		TSmartPtr<CAppSave> reload = MakeRef<CAppSave>(other->GetRoot());
		CLogCapture log;
		reload->SetLog(&log);
		ASSERT_TRUE(reload->LoadProfile()) << "cut at " << cut;
		ASSERT_EQ(reload->GetProfile().GetString("who", EmptyString()), String("first")) << "cut at " << cut;
		ASSERT_EQ(reload->GetProfileSlot(), 2) << "cut at " << cut;
		ASSERT_EQ(log.m_Text, "AppSave: 'TQV_profile_B.sav' is damaged (" +
				std::string(cut == 0 ? "it is empty" : "it is cut short") + ")" + instead)
			<< "cut at " << cut;
	}
	// A flipped byte inside the compressed data fails zlib's check as well.
	std::string flipped = newer;
	flipped[flipped.size() - 6] = char(flipped[flipped.size() - 6] ^ 0x40);
	platform.Put("TQV_profile_B.sav", flipped);
	TSmartPtr<CDatabase> other = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> reload = MakeRef<CAppSave>(other->GetRoot());
	CLogCapture log;
	reload->SetLog(&log);
	ASSERT_TRUE(reload->LoadProfile());
	EXPECT_EQ(reload->GetProfile().GetString("who", EmptyString()), String("first"));
	EXPECT_EQ(log.m_Text, "AppSave: 'TQV_profile_B.sav' is damaged (its compressed data fails zlib's check)" + instead);
	ASSERT_TRUE(reload->SaveProfile());
	EXPECT_NE(platform.Bytes("TQV_profile_B.sav"), flipped);
	EXPECT_EQ(platform.Bytes("TQV_profile_A.sav").substr(0, 4), "QdZP");
}

TEST_F(SaveFilesTest, BothDamagedLeavesTheNodeAndEqualRevisionsLoadB) {
	CLogCapture log;
	save->SetLog(&log);
	save->LoadProfile(); // no files: nothing to say
	EXPECT_EQ(log.m_Text, "");
	save->GetProfile().SetString("who", "live");
	platform.Put("TQV_profile_A.sav", "QdZP garbage");
	platform.Put("TQV_profile_B.sav", "");
	EXPECT_FALSE(save->LoadProfile());
	EXPECT_EQ(save->GetProfile().GetString("who", EmptyString()), String("live"));
	EXPECT_EQ(log.m_Text, "AppSave: 'TQV_profile_A.sav' is damaged (it is cut short) and 'TQV_profile_B.sav' is "
						  "damaged (it is empty); the profile starts from its defaults\r\n");
	log.m_Text.clear();
	EXPECT_EQ(save->GetProfileSlot(), 1);
	ASSERT_TRUE(save->SaveProfile());
	EXPECT_EQ(platform.Bytes("TQV_profile_A.sav").substr(0, 4), "QdZP");

	// The same stream under both names: equal revisions, "_B" wins.
	platform.Put("TQV_profile_B.sav", platform.Bytes("TQV_profile_A.sav"));
	EXPECT_TRUE(save->LoadProfile());
	EXPECT_EQ(save->GetProfileSlot(), 1);
	EXPECT_EQ(log.m_Text, "");
}

// The file the next save goes to takes no byte: a link to /dev/full, which
// the documents folder does not follow out of itself.
TEST_F(SaveFilesTest, AWriteThatFailsKeepsTheSlotAndThePreviousSaveStillLoads) {
	ASSERT_TRUE(save->NewCampaign("wolf_red_7", String("easy")));
	save->GetCampaign().SetUI64("campaign_progress", 1);
	save->GetCampaign().SetI32("funds", 1);
	ASSERT_TRUE(save->SaveCampaign()); // _A
	save->GetCampaign().SetI32("funds", 2);
	ASSERT_TRUE(save->SaveCampaign()); // _B
	ASSERT_EQ(save->GetCampaignSlot(), 1);
	const std::string lastGood = platform.Bytes("TQV_camp.wolf_red_7_B.sav");
	const std::string oldMeta = platform.Bytes("TQV_camp.wolf_red_7_A.meta");
	std::filesystem::remove(platform.PathOf("TQV_camp.wolf_red_7_A.sav"));
	std::filesystem::create_symlink("/dev/full", platform.PathOf("TQV_camp.wolf_red_7_A.sav"));

	CLogCapture log;
	save->SetLog(&log);
	save->GetCampaign().SetI32("funds", 3);
	EXPECT_FALSE(save->SaveCampaign());
	// Named once, with the reason: the folder does not let the file lead out.
	EXPECT_EQ(log.m_Text, "AppSave: 'TQV_camp.wolf_red_7_A.sav' could not be written (Permission denied); "
						  "the last save stays as it was\r\n");
	EXPECT_EQ(save->GetCampaignSlot(), 1); // the same file is tried again
	EXPECT_EQ(platform.Bytes("TQV_camp.wolf_red_7_B.sav"), lastGood);
	EXPECT_EQ(platform.Bytes("TQV_camp.wolf_red_7_A.meta"), oldMeta);
	{
		TSmartPtr<CDatabase> other = MakeRef<CDatabase>();
		TSmartPtr<CAppSave> reload = MakeRef<CAppSave>(other->GetRoot());
		ASSERT_TRUE(reload->LoadCampaign("wolf_red_7"));
		EXPECT_EQ(reload->GetCampaign().GetI32("funds", 0), 2);
	}

	// Once there is room again the next save writes that file.
	std::filesystem::remove(platform.PathOf("TQV_camp.wolf_red_7_A.sav"));
	ASSERT_TRUE(save->SaveCampaign());
	EXPECT_EQ(platform.Bytes("TQV_camp.wolf_red_7_B.sav"), lastGood);
	TSmartPtr<CDatabase> other = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> reload = MakeRef<CAppSave>(other->GetRoot());
	ASSERT_TRUE(reload->LoadCampaign("wolf_red_7"));
	EXPECT_EQ(reload->GetCampaign().GetI32("funds", 0), 3);
}

// A disk that fills while the save is written (a file size limit, with its
// signal ignored, makes every write past it fail): the file is named with
// the system's reason and the other file keeps the last save.
TEST_F(SaveFilesTest, ASaveTheDiskCutsShortIsNamedWithTheSystemsReason) {
	ASSERT_TRUE(save->NewCampaign("wolf_red_7", String("easy")));
	save->GetCampaign().SetI32("funds", 1);
	ASSERT_TRUE(save->SaveCampaign()); // _A
	CLogCapture log;
	save->SetLog(&log);
	save->GetCampaign().SetI32("funds", 2);
	rlimit before {};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
	rlimit tiny = before;
	tiny.rlim_cur = 16;
	void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
	const bool saved = save->SaveCampaign(); // _B
	setrlimit(RLIMIT_FSIZE, &before);
	std::signal(SIGXFSZ, handler);

	EXPECT_FALSE(saved);
	EXPECT_EQ(log.m_Text, "AppSave: 'TQV_camp.wolf_red_7_B.sav' could not be written (File too large); "
						  "the last save stays as it was\r\n");
	TSmartPtr<CDatabase> other = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> reload = MakeRef<CAppSave>(other->GetRoot());
	ASSERT_TRUE(reload->LoadCampaign("wolf_red_7"));
	EXPECT_EQ(reload->GetCampaign().GetI32("funds", 0), 1);
}

TEST_F(SaveFilesTest, ACampaignFileUnderTheProfilesNameIsIgnored) {
	ASSERT_TRUE(save->NewCampaign("wolf_red_7", String("easy")));
	ASSERT_TRUE(save->SaveCampaign());
	platform.Put("TQV_profile_A.sav", platform.Bytes("TQV_camp.wolf_red_7_A.sav"));
	save->GetProfile().SetString("who", "live");
	EXPECT_FALSE(save->LoadProfile());
	EXPECT_EQ(save->GetProfile().GetString("who", EmptyString()), String("live"));
}

TEST_F(SaveFilesTest, ACampaignWithoutProgressWritesNoMetaAndKeepsAnOldOne) {
	ASSERT_TRUE(save->NewCampaign("wolf_red_7", String("easy")));
	save->GetCampaign().SetUI64("campaign_progress", 5);
	save->GetCampaign().SetString("meta_info", "round 5");
	ASSERT_TRUE(save->SaveCampaign()); // _A with its meta
	ASSERT_TRUE(save->SaveCampaign()); // _B with its meta
	const std::string oldMeta = platform.Bytes("TQV_camp.wolf_red_7_A.meta");
	save->GetCampaign().SetUI64("campaign_progress", 0);
	ASSERT_TRUE(save->SaveCampaign()); // _A again, no meta
	EXPECT_EQ(platform.Bytes("TQV_camp.wolf_red_7_A.meta"), oldMeta);

	SSaveMeta meta;
	TSmartPtr<CFile> pFile = platform.GetSaveFileDevice()->OpenRead("TQV_camp.wolf_red_7_A.meta", 0);
	ASSERT_TRUE(pFile);
	EXPECT_TRUE(meta.Read(pFile->GetStream()));
	EXPECT_EQ(meta.m_uiProgress, 5u);
	EXPECT_EQ(meta.m_strInfo, String("round 5"));
}

TEST(SaveMeta, TheRecordIsItsGoldenBytesAndRefusesOtherHeadersAndShortData) {
	SSaveMeta meta;
	meta.m_bValid = true;
	meta.m_uiProgress = 0x0102030405060708ull;
	meta.m_strInfo = "abc";
	CMemoryStream stream(0, true, 64);
	ASSERT_TRUE(meta.Write(&stream));
	const byte golden[30] = {0x04, 0x5D, 0x2A, 0x6C, 0x00, 0x00, 0x01, 0x00, 0x34, 0x54, 0x33, 0x4D, 0x00, 0x10, 0x00,
		0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x04, 0x00, 0x61, 0x62, 0x63, 0x00};
	ASSERT_EQ(stream.GetSize(), 30u);
	EXPECT_EQ(std::memcmp(stream.GetData(), golden, 30), 0);

	SSaveMeta invalid;
	EXPECT_FALSE(invalid.Write(&stream));

	struct SCase {
		const char* what;
		size_t offset;
		byte value;
		size_t length;
	};
	const SCase cases[] = {
		{"whole", 0, 0x04, 30},
		{"other magic", 8, 0x35, 30},
		{"other version", 13, 0x11, 30},
		{"count of 0x7FFF", 25, 0x7F, 30},
		{"cut in the text", 0, 0x04, 28},
		{"cut in the progress", 0, 0x04, 20},
	};
	for (const SCase& c : cases) {
		byte bytes[30];
		std::memcpy(bytes, golden, 30);
		bytes[c.offset] = c.value;
		if (c.offset == 25)
			bytes[24] = 0xFF;
		CConstBufferStream in(bytes, UI32(c.length));
		SSaveMeta read;
		const bool expectValid = std::strcmp(c.what, "whole") == 0;
		EXPECT_EQ(read.Read(&in), expectValid) << c.what;
		EXPECT_EQ(read.m_bValid, expectValid) << c.what;
	}
	SSaveMeta empty;
	empty.m_bValid = true;
	CMemoryStream emptyStream(0, true, 64);
	ASSERT_TRUE(empty.Write(&emptyStream));
	ASSERT_EQ(emptyStream.GetSize(), 27u);
	EXPECT_EQ(emptyStream.GetData()[24], 1);
	EXPECT_EQ(emptyStream.GetData()[26], 0);
}

} // namespace
} // namespace vorn
