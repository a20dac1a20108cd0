// The saved-game cloud on its own thread: mixed requests while the main
// thread steps frames; every record reaches its listener on the main
// thread and none is lost.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/net/CloudDeviceGameKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace vorn {
namespace {

struct SThreadCheck {
	std::thread::id m_Main = std::this_thread::get_id();
	int m_iRecords = 0;
	int m_iOffThread = 0;
	void Note() {
		++m_iRecords;
		if (std::this_thread::get_id() != m_Main)
			++m_iOffThread;
	}
	void OnRead(Event_CloudRead&) { Note(); }
	void OnWrite(Event_CloudWrite&) { Note(); }
	void OnList(Event_CloudList&) { Note(); }
};

TEST(CloudStore, MixedRequestsRaiseEveryRecordOnTheMainThread) {
	char pattern[] = "/tmp/vorn-cloudstore-XXXXXX";
	const char* made = mkdtemp(pattern);
	ASSERT_NE(made, nullptr);
	const std::string folder = std::string(made) + "/cloud";
	{
		CCloudDeviceGAMEKIT cloud(folder, "0000000a", true);
		SThreadCheck check;
		TEventListener<Event_CloudRead> read;
		TEventListener<Event_CloudWrite> write;
		TEventListener<Event_CloudList> list;
		read.Subscribe(cloud.m_evRead, &check, &SThreadCheck::OnRead);
		write.Subscribe(cloud.m_evWrite, &check, &SThreadCheck::OnWrite);
		list.Subscribe(cloud.m_evList, &check, &SThreadCheck::OnList);
		ASSERT_TRUE(cloud.Init());
		for (int i = 0; i < 200; ++i) {
			const String name(("TQV_camp.t" + std::to_string(i % 7) + ".1").c_str());
			switch (i % 3) {
			case 0: {
				CMemoryStream bytes(64, true, 0);
				bytes.Write("payload", 7);
				bytes.Seek(0, 0);
				ASSERT_TRUE(cloud.WriteCloudFile(name, &bytes));
				break;
			}
			case 1:
				ASSERT_TRUE(cloud.ReadCloudFile(name));
				break;
			default:
				ASSERT_TRUE(cloud.EnumerateCloudFiles(String("TQV_")));
				break;
			}
			cloud.Update(1.0f / 30.0f);
			cloud.DeliverEvents();
		}
		// Frames until the store has run everything and its records are in.
		while (cloud.GetStore().HasWork() || cloud.HasPendingOperations()) {
			std::this_thread::yield();
			cloud.DeliverEvents();
		}
		EXPECT_EQ(check.m_iRecords, 200);
		EXPECT_EQ(check.m_iOffThread, 0);
	}
	std::filesystem::remove_all(made);
}

} // namespace
} // namespace vorn
