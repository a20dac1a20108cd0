// The cloud device's base and the download device's content cache.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/DownloadDevice.h"
#include "tests/platform/net/CloudTestPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorn {
namespace {

// The base starts nothing: every request is refused and nothing is raised,
// so a caller that waits must look at the answer first.
TEST(CloudDevice, TheBaseRefusesEveryRequestAndRaisesNothing) {
	CCloudDevice cloud;
	int raised = 0;
	// All four handlers raise the same counter through the pointer, so one number answers for four
	// different events.
	struct SCounter {
		int* pCount;
		void OnRead(Event_CloudRead&) { ++*pCount; }
		void OnList(Event_CloudList&) { ++*pCount; }
		void OnDelete(Event_CloudDelete&) { ++*pCount; }
		void OnExists(Event_CloudFileExists&) { ++*pCount; }
	} counter{&raised};
	TEventListener<Event_CloudRead> read;
	TEventListener<Event_CloudList> list;
	TEventListener<Event_CloudDelete> del;
	TEventListener<Event_CloudFileExists> exists;
	read.Subscribe(cloud.m_evRead, &counter, &SCounter::OnRead);
	list.Subscribe(cloud.m_evList, &counter, &SCounter::OnList);
	del.Subscribe(cloud.m_evDelete, &counter, &SCounter::OnDelete);
	exists.Subscribe(cloud.m_evFileExists, &counter, &SCounter::OnExists);

	EXPECT_TRUE(cloud.Init());
	EXPECT_TRUE(cloud.IsReady());
	EXPECT_TRUE(cloud.IsUserAllowed());
	EXPECT_FALSE(cloud.NeedToAskUser());
	EXPECT_FALSE(cloud.IsDisabled());
	// The write leaves the position behind the three bytes; the seek puts it back so that a reader
	// would start at "abc".
	CMemoryStream bytes(16, true, 0);
	bytes.Write("abc", 3);
	bytes.Seek(0, 0);
	const String name("TQV_camp.alpha.3");
	EXPECT_FALSE(cloud.WriteCloudFile(name, &bytes));
	EXPECT_FALSE(cloud.WriteCloudFileWithDescription(name, &bytes, String("x")));
	EXPECT_FALSE(cloud.ReadCloudFile(name));
	EXPECT_FALSE(cloud.DeleteCloudFile(name));
	EXPECT_FALSE(cloud.FileExists(name, 1, &raised));
	EXPECT_FALSE(cloud.DeleteAllFiles(String()));
	EXPECT_FALSE(cloud.EnumerateCloudFiles(String()));
	cloud.SetLastSync(String("model"), StringW());
	// Raised events wait in queues until a delivery, so a zero count proves something only after
	// this call.
	cloud.DeliverEvents();
	EXPECT_EQ(raised, 0);
	EXPECT_FALSE(cloud.HasPendingOperations());
}

TEST(CloudDevice, ThePendingCountNeverGoesBelowZeroAndADisabledDeviceIsIdle) {
	// The override turns the disabled state into a switch that the test can flip while operations
	// are open.
	struct CDisabled : CCloudDevice {
		bool IsDisabled() const override { return m_bDisabled; }
		bool m_bDisabled = false;
	} cloud;
	// An end without a begin must leave the count at 0. If it went to -1, the next begin would
	// give 0 and the device would look idle with work open.
	cloud.EndOperation("stray");
	EXPECT_EQ(cloud.GetPendingOps(), 0);
	cloud.BeginOperation("a");
	EXPECT_EQ(cloud.GetPendingOps(), 1);
	EXPECT_TRUE(cloud.HasPendingOperations());
	cloud.BeginOperation("b");
	cloud.BeginOperation("c");
	// Three operations are still open here, so the answer "nothing pending" comes from the
	// disabled state alone.
	cloud.m_bDisabled = true;
	EXPECT_FALSE(cloud.HasPendingOperations());
	// A queued record counts as pending until it is delivered.
	cloud.m_bDisabled = false;
	// The three ends balance the three begins, so what is pending below is the queued record and
	// not an open operation.
	for (const char* tag : {"a", "b", "c"})
		cloud.EndOperation(tag);
	Event_CloudDelete deleted;
	cloud.m_evDelete.Raise(deleted);
	EXPECT_TRUE(cloud.HasPendingOperations());
	cloud.DeliverEvents();
	EXPECT_FALSE(cloud.HasPendingOperations());
}

// The cache file as its reader expects it, byte for byte.
TEST(DownloadDevice, TheContentCacheIsWrittenOnlyWhenDirty) {
	CCloudTestPlatform platform;
	const std::string path = platform.Documents() + "/content.sav";
	// The length is given because the literal holds zero bytes; without it the string would end
	// after the first four.
	const std::string header("\x04\x5D\x2A\x6C\x00\x00\x01\x00\x54\x4E\x4F\x43\x02\x00\x00\x00", 16);

	CDownloadDevice device;
	device.SaveContentCache();
	EXPECT_FALSE(std::filesystem::exists(path));
	device.SetCacheDirty(true);
	device.SaveContentCache();
	// With no items the header is followed by four zero bytes, the place where one item gives 01
	// 00 00 00 below.
	EXPECT_EQ(CTempRoots::Read(path), header + std::string(4, '\0'));

	CContentItem* pItem = new CContentItem;
	pItem->m_strName = "abc";
	pItem->m_uiInfoA = 1;
	pItem->m_uiInfoB = 2;
	pItem->m_iId = 5;
	device.AddItem(pItem);
	device.SaveContentCache();
	// The 18 bytes are a count (4), a text length of 4 that includes the terminator (2), "abc"
	// with its zero (4) and the two info values (4 each). The id 5 is not written. The literal is
	// split before "abc" because those letters are hex digits and would be read into the escape.
	EXPECT_EQ(CTempRoots::Read(path),
		header + std::string("\x01\x00\x00\x00\x04\x00" "abc\x00\x01\x00\x00\x00\x02\x00\x00\x00", 18));
	// Saving does not clear the dirty flag, so a later save writes the file again.
	EXPECT_TRUE(device.IsCacheDirty());

	Real progress = 0;
	// The answer is false, yet the progress is still set, from 0 to 1.
	EXPECT_FALSE(device.GetProgress(progress));
	EXPECT_EQ(progress, 1.0f);
	String name("kept");
	bool flag = true;
	// The lookup fails even for the id given above, and a failed lookup leaves the caller's name
	// as it was.
	EXPECT_FALSE(device.FindItem(5, name, flag));
	EXPECT_EQ(name, String("kept"));
	EXPECT_FALSE(device.RequestItem(*pItem));
}

} // namespace
} // namespace vorn
