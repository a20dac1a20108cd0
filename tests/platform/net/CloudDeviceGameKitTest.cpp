// The saved-game cloud over its folder store, the store's jobs run by the
// test: what each request raises and when, two writers' copies of one
// name, the warm-up, the pending count, and the files the store leaves
// alone.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/net/CloudDeviceGameKit.h"
#include "tests/platform/net/CloudTestPlatform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace vorn {
namespace {

namespace fs = std::filesystem;

struct SRecorder {
	std::vector<std::string> m_aEvents;
	std::vector<std::vector<std::string>> m_aLists;
	std::string m_LastData;
	void OnRead(Event_CloudRead& e) {
		m_aEvents.push_back("read " + std::to_string(e.m_uiResult) + " " + e.m_Name.GetText());
		// An empty array has no first element to take the address of, so null goes with a count of
		// zero. Each read replaces the data, even one that found nothing.
		m_LastData.assign(reinterpret_cast<const char*>(e.m_aData.GetCount() ? &e.m_aData[0] : nullptr), e.m_aData.GetCount());
	}
	void OnWrite(Event_CloudWrite& e) {
		m_aEvents.push_back(std::string("write ") + (e.m_bFailed ? "failed " : "ok ") + e.m_Name.GetText());
	}
	void OnDelete(Event_CloudDelete& e) {
		m_aEvents.push_back("delete " + std::to_string(e.m_iResult) + " " + e.m_strName.GetText());
	}
	void OnExists(Event_CloudFileExists& e) {
		m_aEvents.push_back(std::string("exists ") + (e.m_bExists ? "yes " : "no ") + e.m_strName.GetText());
	}
	void OnList(Event_CloudList& e) {
		std::vector<std::string> names;
		for (UI32 i = 0; i < e.m_aEntries.GetCount(); ++i)
			names.push_back(e.m_aEntries[i].m_Name.GetText());
		// One entry per event, which lets List check that a request raised exactly one.
		m_aLists.push_back(names);
	}
};

// The platform is declared before the device, which takes its folder from it. The listeners come
// last and so are destroyed before the recorder they call and the device they listen to.
struct CloudGameKit : ::testing::Test {
	CloudGameKit() { Attach(cloud); }
	// Also called with a second device, so that the same recorder takes its events.
	void Attach(CCloudDeviceGAMEKIT& device) {
		read.Subscribe(device.m_evRead, &recorder, &SRecorder::OnRead);
		write.Subscribe(device.m_evWrite, &recorder, &SRecorder::OnWrite);
		del.Subscribe(device.m_evDelete, &recorder, &SRecorder::OnDelete);
		exists.Subscribe(device.m_evFileExists, &recorder, &SRecorder::OnExists);
		list.Subscribe(device.m_evList, &recorder, &SRecorder::OnList);
	}
	// The store's jobs and the frame's delivery until nothing is left.
	static void Settle(CCloudDeviceGAMEKIT& device) {
		// One pass may not be enough, because delivering a result can queue more work, as the
		// refresh after a write does. The warm-up's retries wait for Update, so they don't keep
		// this loop going.
		while (device.GetStore().HasWork()) {
			device.GetStore().RunJobs();
			device.DeliverEvents();
		}
	}
	bool Write(CCloudDeviceGAMEKIT& device, const char* name, const std::string& bytes) {
		CMemoryStream stream(UI32(bytes.size()) + 1, true, 0);
		stream.Write(bytes.data(), UI32(bytes.size()));
		// Back to the start, since writing left the position behind the data. The stream dies when
		// this function returns while the store's job runs later, so the device has to take the
		// bytes within the call.
		stream.Seek(0, 0);
		return device.WriteCloudFile(String(name), &stream);
	}
	std::vector<std::string> List(CCloudDeviceGAMEKIT& device, const char* filter) {
		// Cleared first, so the count below covers this request alone. No jobs run in between, so
		// the answer comes from what the device already knows and not from the folder.
		recorder.m_aLists.clear();
		EXPECT_TRUE(device.EnumerateCloudFiles(String(filter)));
		EXPECT_EQ(recorder.m_aLists.size(), 1u);
		return recorder.m_aLists.empty() ? std::vector<std::string>() : recorder.m_aLists.back();
	}
	std::string Folder() const { return platform.Documents() + "/cloud"; }
	std::vector<std::string> FilesInFolder() const {
		std::vector<std::string> files;
		for (const auto& entry : fs::directory_iterator(Folder()))
			files.push_back(entry.path().filename().string());
		// A directory iterator gives no fixed order. Sorting is by character code: a leading dot,
		// then capitals, then small letters.
		std::sort(files.begin(), files.end());
		return files;
	}

	CCloudTestPlatform platform;
	// The tag names the writer and becomes part of its file names. With false the store's jobs run
	// when the test calls RunJobs, which makes the moments between request, job and event visible.
	CCloudDeviceGAMEKIT cloud {platform.Documents() + "/cloud", "0000000a", false};
	SRecorder recorder;
	TEventListener<Event_CloudRead> read;
	TEventListener<Event_CloudWrite> write;
	TEventListener<Event_CloudDelete> del;
	TEventListener<Event_CloudFileExists> exists;
	TEventListener<Event_CloudList> list;
};

TEST_F(CloudGameKit, WritesReadsAndListingsRaiseTheirRecords) {
	ASSERT_TRUE(cloud.Init());
	EXPECT_TRUE(cloud.IsReady() && cloud.IsUserAllowed());
	EXPECT_FALSE(cloud.NeedToAskUser());
	// Before the first refresh ended the cache is empty.
	EXPECT_TRUE(List(cloud, "").empty());
	Settle(cloud);

	const std::string save(1000, '\x5a');
	ASSERT_TRUE(Write(cloud, "TQV_camp.alpha.3", save));
	ASSERT_TRUE(Write(cloud, "TQV_camp.alpha.3.meta", "meta"));
	// The jobs do the work, but their events wait for DeliverEvents, so the recorder is still
	// empty after this.
	cloud.GetStore().RunJobs();
	EXPECT_TRUE(recorder.m_aEvents.empty());
	cloud.DeliverEvents();
	EXPECT_EQ(recorder.m_aEvents, (std::vector<std::string>{"write ok TQV_camp.alpha.3", "write ok TQV_camp.alpha.3.meta"}));
	EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"TQV_camp.alpha.3.0000000a.sg", "TQV_camp.alpha.3.meta.0000000a.sg"}));

	recorder.m_aEvents.clear();
	// A name that exists, one that was never written, and the first in another case. The last
	// answers like the missing one, so reading is case-sensitive although the listing's filter
	// isn't.
	for (const char* name : {"TQV_camp.alpha.3", "TQV_camp.nope.1", "TQV_CAMP.alpha.3"})
		ASSERT_TRUE(cloud.ReadCloudFile(String(name), 4));
	ASSERT_TRUE(cloud.FileExists(String("TQV_camp.alpha.3.meta")));
	Settle(cloud);
	// The read that finds its file was asked for first but is delivered last. That is why
	// m_LastData holds its bytes below and not the empty data of a miss.
	EXPECT_EQ(recorder.m_aEvents, (std::vector<std::string>{"read 7 TQV_camp.nope.1", "read 7 TQV_CAMP.alpha.3",
									  "exists yes TQV_camp.alpha.3.meta", "read 0 TQV_camp.alpha.3"}));
	EXPECT_EQ(recorder.m_LastData, save);
	// The filter ignores case; each name once, inside the call.
	std::vector<std::string> listed = List(cloud, "tqv_CAMP.Alpha");
	std::sort(listed.begin(), listed.end());
	EXPECT_EQ(listed, (std::vector<std::string>{"TQV_camp.alpha.3", "TQV_camp.alpha.3.meta"}));
	EXPECT_TRUE(List(cloud, "beta").empty());
}

TEST_F(CloudGameKit, TwoWritersCopiesOfANameEndAsTheNewerOne) {
	// Copies of two writers, devices of one account.
	CTempRoots::Write(Folder() + "/TQV_camp.alpha.3.0000000b.sg", "newer");
	CTempRoots::Write(Folder() + "/TQV_camp.alpha.3.0000000a.sg", "older");
	CTempRoots::Write(Folder() + "/TQV_camp.single.1.0000000b.sg", "alone");
	const auto now = fs::last_write_time(Folder() + "/TQV_camp.alpha.3.0000000b.sg");
	// Both times are set by hand, five seconds apart, so the result doesn't depend on how fast the
	// files were written. This writer's own copy is the older one, so keeping it by mistake would
	// show.
	fs::last_write_time(Folder() + "/TQV_camp.alpha.3.0000000a.sg", now);
	fs::last_write_time(Folder() + "/TQV_camp.alpha.3.0000000b.sg", now + std::chrono::seconds(5));

	const int loadsBefore = cloud.GetStore().GetLoadCount();
	ASSERT_TRUE(cloud.Init());
	Settle(cloud);
	// Only the newer copy was loaded, and the name is this writer's now.
	EXPECT_EQ(cloud.GetStore().GetLoadCount() - loadsBefore, 1);
	std::vector<std::string> listed = List(cloud, "");
	std::sort(listed.begin(), listed.end());
	EXPECT_EQ(listed, (std::vector<std::string>{"TQV_camp.alpha.3", "TQV_camp.single.1"}));
	// The name with two copies now has one file with this writer's tag and the newer bytes. The
	// single one still carries the other writer's tag and is listed all the same.
	EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"TQV_camp.alpha.3.0000000a.sg", "TQV_camp.single.1.0000000b.sg"}));
	EXPECT_EQ(CTempRoots::Read(Folder() + "/TQV_camp.alpha.3.0000000a.sg"), "newer");
	// The other writer reads the resolved copy.
	CCloudDeviceGAMEKIT other(Folder(), "0000000b", false);
	Attach(other);
	recorder.m_aEvents.clear();
	ASSERT_TRUE(other.ReadCloudFile(String("TQV_camp.alpha.3")));
	Settle(other);
	EXPECT_EQ(recorder.m_aEvents, std::vector<std::string>{"read 0 TQV_camp.alpha.3"});
	EXPECT_EQ(recorder.m_LastData, "newer");
	// Equal times go to the greater tag.
	EXPECT_TRUE(CSavedGameStoreFolder::IsNewer({"n", "0000000b", 7}, {"n", "0000000a", 7}));
}

TEST_F(CloudGameKit, TheWarmUpRetriesEverySecondUntilItFindsAName) {
	ASSERT_TRUE(cloud.Init());
	for (int step = 0; step < 40; ++step) {
		Settle(cloud);
		cloud.Update(1.0f);
	}
	// Forty seconds pass, but the count stops at 21: the refresh started by Init and twenty
	// retries. An empty folder isn't asked for ever.
	EXPECT_EQ(cloud.GetManager().GetRefreshCount(), 21);

	CCloudDeviceGAMEKIT late(Folder(), "0000000c", false);
	ASSERT_TRUE(late.Init());
	for (int step = 0; step < 40; ++step) {
		Settle(late);
		// Settle has just finished the fifth refresh, so the file is there for the sixth, which
		// finds it and ends the retries. The check for an empty folder keeps the file from being
		// written again.
		if (late.GetManager().GetRefreshCount() == 5 && FilesInFolder().empty())
			CTempRoots::Write(Folder() + "/TQV_camp.alpha.3.0000000d.sg", "x");
		late.Update(1.0f);
	}
	EXPECT_EQ(late.GetManager().GetRefreshCount(), 6);
}

TEST_F(CloudGameKit, DeletesFailuresAndFilesTheStoreDoesNotOwn) {
	// No job has run between Init and the Settle below, so the first refresh already meets the
	// three accepted writes and the odd files together.
	ASSERT_TRUE(cloud.Init());
	for (const char* name : {"TQV_camp.a.1", "TQV_camp.b.2", "TQV_camp.c.3"})
		ASSERT_TRUE(Write(cloud, name, "x"));
	// Files of no form the store writes, a link and a folder under a
	// saved-game name: never listed, never touched.
	CTempRoots::Write(Folder() + "/notes.txt", "n");
	CTempRoots::Write(Folder() + "/TQV_camp.d.4.0000000A.sg", "upper-case tag");
	CTempRoots::Write(Folder() + "/.0000000a.sg", "no name");
	CTempRoots::Write(platform.Documents() + "/outside.0000000a.sg", "outside");
	// The link has a valid saved-game name and this writer's tag, so its name alone wouldn't rule
	// it out. Following it would reach a file outside the folder.
	fs::create_symlink(platform.Documents() + "/outside.0000000a.sg", Folder() + "/TQV_camp.link.1.0000000a.sg");
	fs::create_directory(Folder() + "/TQV_camp.dir.1.0000000a.sg");
	Settle(cloud);
	std::vector<std::string> listed = List(cloud, "");
	std::sort(listed.begin(), listed.end());
	EXPECT_EQ(listed, (std::vector<std::string>{"TQV_camp.a.1", "TQV_camp.b.2", "TQV_camp.c.3"}));

	recorder.m_aEvents.clear();
	ASSERT_TRUE(cloud.DeleteAllFiles(String("")));
	Settle(cloud);
	// A copy is sorted because the order of the deletes isn't part of what is checked, only that
	// each listed name raised one event.
	std::vector<std::string> events = recorder.m_aEvents;
	std::sort(events.begin(), events.end());
	EXPECT_EQ(events, (std::vector<std::string>{"delete 0 TQV_camp.a.1", "delete 0 TQV_camp.b.2", "delete 0 TQV_camp.c.3"}));
	EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{".0000000a.sg", "TQV_camp.d.4.0000000A.sg", "TQV_camp.dir.1.0000000a.sg",
								   "TQV_camp.link.1.0000000a.sg", "notes.txt"}));
	// The link is still in the folder and its target still has its text, so the delete neither
	// removed the link nor went through it.
	EXPECT_EQ(CTempRoots::Read(platform.Documents() + "/outside.0000000a.sg"), "outside");
	// With this writer's tag and ending added, the name would lead from the cloud folder to the
	// outside file written above. Names with a path separator are refused in the call itself,
	// before any job.
	EXPECT_FALSE(cloud.DeleteCloudFile(String("../outside")));
	EXPECT_FALSE(cloud.FileExists(String("a/b")));

	// A full disk: the write fails without a name and is logged.
	recorder.m_aEvents.clear();
	cloud.GetStore().SetWriteFault(ENOSPC);
	// The write is still accepted, because the fault strikes when the job runs. A true result
	// means queued, and success or failure comes with the event.
	ASSERT_TRUE(Write(cloud, "TQV_camp.e.5", "x"));
	Settle(cloud);
	EXPECT_EQ(recorder.m_aEvents, std::vector<std::string>{"write failed "});
	EXPECT_TRUE(platform.Logged("[ERROR] - WriteCloudFile\n"));
}

TEST_F(CloudGameKit, PendingLastsUntilTheRecordIsDeliveredAndFocusAddsARefresh) {
	ASSERT_TRUE(cloud.Init());
	Settle(cloud);
	EXPECT_FALSE(cloud.HasPendingOperations());
	ASSERT_TRUE(Write(cloud, "TQV_camp.alpha.3", "x"));
	EXPECT_TRUE(cloud.HasPendingOperations());
	cloud.GetStore().RunJobs();
	// The job is done, but its event hasn't been raised. Code that waits for the pending state to
	// end can rely on having had the result.
	EXPECT_TRUE(cloud.HasPendingOperations());
	cloud.DeliverEvents();
	EXPECT_EQ(recorder.m_aEvents.size(), 1u);
	// The refresh that follows a write is not waited for.
	EXPECT_TRUE(cloud.GetStore().HasWork());
	// HasWork and HasPendingOperations differ here: the store still has the refresh to run, but
	// nobody is waiting for it.
	EXPECT_FALSE(cloud.HasPendingOperations());
	Settle(cloud);

	// Becoming active again: one refresh the start-up waits for.
	Event_Focus lost {true, false};
	platform.m_evFocus.Raise(lost);
	// Losing the focus starts nothing; the refresh belongs to the return.
	EXPECT_FALSE(cloud.HasPendingOperations());
	Event_Focus regained {false, false};
	platform.m_evFocus.Raise(regained);
	EXPECT_EQ(cloud.GetPendingOps(), 1);
	cloud.GetStore().RunJobs();
	EXPECT_TRUE(cloud.HasPendingOperations());
	cloud.DeliverEvents();
	EXPECT_FALSE(cloud.HasPendingOperations());
}

// A write accepted before the device goes lands all the same.
TEST_F(CloudGameKit, AWriteAcceptedBeforeExitLands) {
	{
		// With true the store runs its jobs itself, so nothing here calls RunJobs or
		// DeliverEvents.
		CCloudDeviceGAMEKIT threaded(Folder(), "0000000e", true);
		ASSERT_TRUE(Write(threaded, "TQV_camp.exit.1", "kept"));
	}
	// Read right after the device's scope ends, without waiting. Its destructor therefore has to
	// finish the accepted write before it returns.
	EXPECT_EQ(CTempRoots::Read(Folder() + "/TQV_camp.exit.1.0000000e.sg"), "kept");
}

} // namespace
} // namespace vorn
