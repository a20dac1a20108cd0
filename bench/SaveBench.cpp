/*
 * SaveBench.cpp: saves at campaign size and the application's frame.
 * A campaign tree of 10,000 nodes is written with CAppSave::WriteTree and
 * read back with ReadTree (MB/s of the serialised bytes), beside zlib's own
 * compress2 (level 1) and uncompress of the same bytes and the serialisation
 * alone, so the compression share and the serialisation share read apart.
 * One frame of CApp::OnUpdate and OnRender with an empty state runs beside a
 * loop that calls the same twelve steps through std::function. The figures
 * are for reading; nothing checks them.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/app/save/AppSave.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Squads, operatives and stations as nested nodes with a few typed values.
DBRef MakeCampaign(CDatabase& database) {
	const DBRef campaign = database.GetRoot().GetOrCreateChild("gamestate").GetOrCreateChild("campaign");
	campaign.SetString("campaign_name", "bench");
	for (int group = 0; group < 100; ++group) {
		const DBRef parent = campaign.GetOrCreateChild(("group_" + std::to_string(group)).c_str());
		for (int i = 0; i < 99; ++i) {
			const DBRef node = parent.GetOrCreateChild(("op_" + std::to_string(i)).c_str());
			node.SetI32("level", i);
			node.SetReal("health", 0.5f * Real(i));
			node.SetString("role", "marine");
		}
	}
	return campaign;
}

// The serialised save bytes: the save header and the node stream.
std::vector<byte> Serialise(CDatabase& database, const DBRef& campaign) {
	CMemoryStream memory(0x20000, true, 64);
	CStreamWriter writer;
	writer.Begin(&memory, CAppSave::SAVE_MAGIC, CAppSave::SAVE_VERSION);
	writer.Detach();
	database.WriteNode(&memory, campaign);
	return std::vector<byte>(memory.GetData(), memory.GetData() + memory.GetSize());
}

void BM_WriteTree(benchmark::State& state) {
	TSmartPtr<CDatabase> database = MakeRef<CDatabase>();
	const DBRef campaign = MakeCampaign(*database);
	const size_t bytes = Serialise(*database, campaign).size();
	for (auto _ : state) {
		CMemoryStream out(0x20000, true, 0x10000);
		benchmark::DoNotOptimize(CAppSave::WriteTree(campaign, &out));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WriteTree)->Unit(benchmark::kMillisecond);

void BM_Serialise(benchmark::State& state) {
	TSmartPtr<CDatabase> database = MakeRef<CDatabase>();
	const DBRef campaign = MakeCampaign(*database);
	size_t bytes = 0;
	for (auto _ : state)
		bytes = Serialise(*database, campaign).size();
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Serialise)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress(benchmark::State& state) {
	TSmartPtr<CDatabase> database = MakeRef<CDatabase>();
	const std::vector<byte> data = Serialise(*database, MakeCampaign(*database));
	std::vector<byte> out(compressBound(uLong(data.size())));
	for (auto _ : state) {
		uLongf size = uLongf(out.size());
		benchmark::DoNotOptimize(compress2(out.data(), &size, data.data(), uLong(data.size()), 1));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);

void BM_ReadTree(benchmark::State& state) {
	TSmartPtr<CDatabase> database = MakeRef<CDatabase>();
	const DBRef campaign = MakeCampaign(*database);
	const size_t bytes = Serialise(*database, campaign).size();
	CMemoryStream saved(0x20000, true, 0x10000);
	CAppSave::WriteTree(campaign, &saved);
	TSmartPtr<CAppSave> save = MakeRef<CAppSave>(database->GetRoot());
	for (auto _ : state) {
		CConstBufferStream in(saved.GetData(), saved.GetSize());
		benchmark::DoNotOptimize(save->ReadTree(&in));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
	TSmartPtr<CDatabase> database = MakeRef<CDatabase>();
	const std::vector<byte> data = Serialise(*database, MakeCampaign(*database));
	std::vector<byte> packed(compressBound(uLong(data.size())));
	uLongf packedSize = uLongf(packed.size());
	compress2(packed.data(), &packedSize, data.data(), uLong(data.size()), 1);
	std::vector<byte> out(data.size());
	for (auto _ : state) {
		uLongf size = uLongf(out.size());
		benchmark::DoNotOptimize(uncompress(out.data(), &size, packed.data(), packedSize));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

class CEmptyState : public CAppState {
public:
	CEmptyState() : CAppState("EMPTY", nullptr) {}
};

struct SFrameFixture {
	SFrameFixture()
		: folder((std::filesystem::temp_directory_path() / "vorn_savebench").string()),
		  platform((std::filesystem::create_directories(folder), folder.c_str()), folder.c_str()) {
		app.GetStateMachine().AddState(new CEmptyState());
		app.GetStateMachine().SetState("EMPTY", 0);
	}
	~SFrameFixture() { std::filesystem::remove_all(folder); }
	std::string folder;
	CPlatform platform;
	CApp app;
};

void BM_AppFrame(benchmark::State& state) {
	SFrameFixture fixture;
	Event_Update update{};
	update.m_fDt = 1.0f / 60.0f;
	Event_Render render{};
	for (auto _ : state) {
		fixture.app.OnUpdate(update);
		fixture.app.OnRender(render);
	}
}
BENCHMARK(BM_AppFrame);

// The same steps as independent calls through std::function.
void BM_NaiveFrame(benchmark::State& state) {
	SFrameFixture fixture;
	CApp& app = fixture.app;
	Event_Update update{};
	update.m_fDt = 1.0f / 60.0f;
	Event_Render render{};
	double clock = 0.0;
	std::vector<std::function<void()>> steps = {
		[&] { app.GetAppSave()->Update(); },
		[&] { app.GetSimulation()->Update(update.m_fDt); },
		[&] { clock += double(update.m_fDt); },
		[&] { app.GetStateMachine().SwitchPending(); },
		[&] { app.GetCurrentState()->OnEvent(update); },
		[&] { app.GetAudioManager()->Update(update.m_fDt); },
		[&] { app.GetTelemetry().Update(update.m_fDt); },
		[&] { app.GetCurrentState()->OnEvent(render); },
		[&] { app.OnRenderOverlay(); },
		[&] { app.GetSimulation()->Render(); },
		[&] { benchmark::ClobberMemory(); },
		[&] { benchmark::DoNotOptimize(clock); },
	};
	for (auto _ : state)
		for (const std::function<void()>& step : steps)
			step();
}
BENCHMARK(BM_NaiveFrame);

} // namespace

BENCHMARK_MAIN();
