/*
 * NetPacketBench.cpp: a mailbox message from a client to the host of a
 * loopback room: SNetMailbox::Send of 64, 1024 and 4096 bytes, cut into
 * pieces of 1400 bytes, joined again by the hub, checked by the host's
 * receive path and handed to the host's listener (messages/s and bytes/s).
 * Beside it in the same run: the floor (the bytes copied into a 4108-byte
 * packet buffer and out again) and a naive path (append to a std::vector,
 * look the 64-bit id up in a std::unordered_map, call a std::function).
 * The figures are for reading; nothing checks them.
 */
#include "engine/core/io/Log.h"
#include "engine/db/Database.h"
#include "engine/online/LoopbackNet.h"
#include "engine/online/NetworkManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

using namespace vorn;

namespace {

class CNullLog : public ILog {
public:
	void Printv(const char*, va_list) override {}
};

struct SPeer {
	SPeer(CLoopbackNetHub& hub, CNullLog& log)
		: m_Device(hub), m_spDatabase(new CDatabase), m_Manager(m_spDatabase, &log, 1) {
		m_Manager.AddDevice(&m_Device);
		m_Manager.Open(String("loop"));
	}
	CNetworkDeviceLoopback m_Device;
	TSmartPtr<CDatabase> m_spDatabase;
	CNetworkManager m_Manager;
};

// A host and one client in a room, each with the bench's mailbox.
struct SRoom {
	SRoom() : m_Host(m_Hub, m_Log), m_Client(m_Hub, m_Log), m_HostBox(MakeNetId("BENCHbox")), m_ClientBox(MakeNetId("BENCHbox")) {
		m_Hub.AddLobby("Lobby");
		m_Hub.Pump();
		m_Host.m_Manager.JoinLobby("Lobby", "Host");
		m_Client.m_Manager.JoinLobby("Lobby", "Client");
		m_Hub.Pump();
		m_Host.m_Manager.HostRoom("Room", 2);
		m_Hub.Pump();
		m_Client.m_Manager.JoinRoom(UI32(0));
		m_Hub.Pump();
		m_Host.m_Manager.RegisterMailbox(&m_HostBox);
		m_Client.m_Manager.RegisterMailbox(&m_ClientBox);
		m_Listener.Subscribe(m_HostBox.m_evReceive, this, &SRoom::OnMessage);
	}
	void OnMessage(Event_NetMsg& e) { m_uiReceived += e.m_uiLength; }

	CNullLog m_Log;
	CLoopbackNetHub m_Hub;
	SPeer m_Host;
	SPeer m_Client;
	SNetMailbox m_HostBox;
	SNetMailbox m_ClientBox;
	TEventListener<Event_NetMsg> m_Listener;
	UI64 m_uiReceived = 0;
};

void Count(benchmark::State& state, size_t bytes) {
	state.counters["msgs/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_MailboxToHost(benchmark::State& state) {
	const size_t size = size_t(state.range(0));
	SRoom room;
	std::vector<byte> message(size, 0x5A);
	for (auto _ : state) {
		room.m_ClientBox.Send(message.data(), UI32(size));
		room.m_Hub.Pump();
	}
	if (room.m_uiReceived != UI64(state.iterations()) * size)
		state.SkipWithError("the host did not receive every message");
	Count(state, size);
}

void BM_MemcpyFloor(benchmark::State& state) {
	const size_t size = size_t(state.range(0));
	std::vector<byte> message(size, 0x5A), back(size);
	byte packet[4108];
	for (auto _ : state) {
		std::memcpy(packet + 12, message.data(), size);
		std::memcpy(back.data(), packet + 12, size);
		benchmark::DoNotOptimize(back.data());
		benchmark::ClobberMemory();
	}
	Count(state, size);
}

void BM_NaivePath(benchmark::State& state) {
	const size_t size = size_t(state.range(0));
	std::vector<byte> message(size, 0x5A);
	std::unordered_map<UI64, std::function<void(const byte*, size_t)>> boxes;
	UI64 received = 0;
	const UI64 id = MakeNetId("BENCHbox");
	boxes[id] = [&received](const byte*, size_t n) { received += n; };
	for (auto _ : state) {
		std::vector<byte> queue;
		queue.insert(queue.end(), message.begin(), message.end());
		auto found = boxes.find(id);
		if (found != boxes.end())
			found->second(queue.data(), queue.size());
		benchmark::DoNotOptimize(received);
	}
	Count(state, size);
}

} // namespace

BENCHMARK(BM_MailboxToHost)->Arg(64)->Arg(1024)->Arg(4096);
BENCHMARK(BM_MemcpyFloor)->Arg(64)->Arg(1024)->Arg(4096);
BENCHMARK(BM_NaivePath)->Arg(64)->Arg(1024)->Arg(4096);
BENCHMARK_MAIN();
