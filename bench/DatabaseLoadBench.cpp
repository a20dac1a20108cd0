/*
 * DatabaseLoadBench.cpp: loading a compiled database. Builds a synthetic tree
 * of 100,000 nodes (fan-out 10, five parameters each: int, real, bool, string,
 * vec3), writes it as "bench.qdb" and compressed as "bench.qdc" into a
 * temporary bundle folder, and times CDatabase::LoadBinary of each against
 * plain zlib uncompress() of the same compressed bytes. The parse of a node
 * stream should cost no more than twice its inflate, and the load of the
 * compressed file (inflated whole, then parsed) no more than three times. The same parse and
 * inflate of the sample content compiled (the application's database after
 * start-up, written and compressed here) follow.
 * The figures are for reading; nothing checks them.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamZ.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 NODE_COUNT = 100000;
constexpr UI32 FAN_OUT = 10;

struct SBenchData {
	std::string m_Folder;
	std::vector<byte> m_Qdb;
	std::vector<byte> m_Qdc;
	CPlatform* m_pPlatform = nullptr;
	CDatabase* m_pDatabase = nullptr;
};

void AddParams(CDBNode* p, UI32 i) {
	p->SetInt("count", I32(i));
	p->SetReal("weight", Real(i) * 0.5f);
	p->SetBool("enabled", (i & 1) != 0);
	char text[32];
	std::snprintf(text, sizeof(text), "item %u", i);
	p->SetString("label", text);
	p->SetVector3("offset", Vec3f(1.0f, -2.5f, Real(i)));
}

// Breadth first: every node gets up to FAN_OUT children until NODE_COUNT nodes exist.
CDBNodePtr BuildTree(CDatabase& db) {
	std::vector<CDBNode*> queue;
	CDBNodePtr root = db.CreateNode("node");
	root->SetName("SG");
	AddParams(root, 0);
	queue.push_back(root);
	UI32 made = 1;
	for (size_t head = 0; made < NODE_COUNT; ++head) {
		CDBNode* parent = queue[head];
		for (UI32 k = 0; k < FAN_OUT && made < NODE_COUNT; ++k, ++made) {
			CDBNodePtr child = db.CreateNode("node");
			char name[16];
			std::snprintf(name, sizeof(name), "n%u", made);
			child->SetName(name);
			AddParams(child, made);
			parent->AddChild(child);
			queue.push_back(child);
		}
	}
	return root;
}

void WriteFile(const std::string& path, const byte* data, size_t size) {
	std::ofstream f(path, std::ios::binary);
	f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

SBenchData& Data() {
	static SBenchData* s_pData = nullptr;
	if (s_pData)
		return *s_pData;
	s_pData = new SBenchData();
	SBenchData& d = *s_pData;
	d.m_Folder = (std::filesystem::temp_directory_path() / "vorn_db_load_bench").string();
	std::filesystem::create_directories(d.m_Folder);
	d.m_pDatabase = new CDatabase();
	d.m_pDatabase->AddRef();
	{
		CDBNodePtr tree = BuildTree(*d.m_pDatabase);
		CMemoryStream qdb;
		if (!d.m_pDatabase->WriteNode(&qdb, DBRef(tree)))
			std::abort();
		d.m_Qdb.assign(qdb.GetData(), qdb.GetData() + qdb.GetSize());
	}
	{
		CMemoryStream packed;
		CStreamZ z(&packed, true, 0x10000, 0x10000);
		if (z.Write(d.m_Qdb.data(), UI32(d.m_Qdb.size())) != I32(d.m_Qdb.size()) || !z.Close())
			std::abort();
		d.m_Qdc.assign(packed.GetData(), packed.GetData() + packed.GetSize());
	}
	WriteFile(d.m_Folder + "/bench.qdb", d.m_Qdb.data(), d.m_Qdb.size());
	WriteFile(d.m_Folder + "/bench.qdc", d.m_Qdc.data(), d.m_Qdc.size());
	d.m_pPlatform = new CPlatform(d.m_Folder.c_str(), d.m_Folder.c_str());
	return d;
}

void LoadBinary(benchmark::State& state, const char* name) {
	SBenchData& d = Data();
	for (auto _ : state) {
		CDBNodePtr node = d.m_pDatabase->LoadBinary(name);
		if (!node)
			state.SkipWithError("load failed");
		state.PauseTiming();
		node.Release();
		state.ResumeTiming();
	}
	state.counters["nodes"] = NODE_COUNT;
	state.SetBytesProcessed(I64(state.iterations()) * I64(d.m_Qdb.size()));
}

void BM_LoadBinaryQdb(benchmark::State& state) { LoadBinary(state, "bench.qdb"); }
void BM_LoadBinaryQdc(benchmark::State& state) { LoadBinary(state, "bench.qdc"); }

// Parse only: the same stream from memory, no file and no inflate.
void BM_ReadNodeFromMemory(benchmark::State& state) {
	SBenchData& d = Data();
	for (auto _ : state) {
		CConstBufferStream stream(d.m_Qdb.data(), UI32(d.m_Qdb.size()));
		CDBNodePtr node = d.m_pDatabase->ReadNode(&stream);
		if (!node)
			state.SkipWithError("read failed");
		state.PauseTiming();
		node.Release();
		state.ResumeTiming();
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(d.m_Qdb.size()));
}

// The compressed file parsed straight through its inflating stream, many
// small reads each, then read to its checksum: how a compiled file used to
// load, beside the whole inflate that LoadBinary does first now.
void BM_ReadNodeThroughStreamZ(benchmark::State& state) {
	SBenchData& d = Data();
	for (auto _ : state) {
		CConstBufferStream file(d.m_Qdc.data(), UI32(d.m_Qdc.size()));
		CStreamZ z(&file, false, 4096, 4096);
		CDBNodePtr node = d.m_pDatabase->ReadNode(&z);
		if (!node || !z.ReadToEnd())
			state.SkipWithError("read failed");
		state.PauseTiming();
		node.Release();
		state.ResumeTiming();
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(d.m_Qdb.size()));
}

// The yardstick: zlib alone on the compressed bytes behind the 12-byte header.
void BM_ZlibUncompress(benchmark::State& state) {
	SBenchData& d = Data();
	std::vector<byte> out(d.m_Qdb.size());
	for (auto _ : state) {
		uLongf outSize = uLongf(out.size());
		if (uncompress(out.data(), &outSize, d.m_Qdc.data() + 12, uLong(d.m_Qdc.size() - 12)) != Z_OK ||
			outSize != out.size())
			state.SkipWithError("uncompress failed");
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(d.m_Qdb.size()));
}

// The sample content compiled: the database the application holds after
// start-up (the content build's "db.qdc" and the platform's text sources),
// written as one node stream and compressed as the compiler does.
// The application stays up, so that its database (with every node kind it
// registers) reads the stream back; it takes over the platform, so these
// benchmarks run last.
struct SContentData {
	std::vector<byte> m_Qdc;
	std::vector<byte> m_Qdb;
	CPlatform* m_pPlatform = nullptr;
	CApp* m_pApp = nullptr;
};

const SContentData& Content() {
	static SContentData* s_pContent = nullptr;
	if (s_pContent)
		return *s_pContent;
	s_pContent = new SContentData();
	const std::string documents = (std::filesystem::temp_directory_path() / "vorn-bench-documents").string();
	std::filesystem::create_directories(documents);
	s_pContent->m_pPlatform = new CPlatform(VORN_CONTENT_DIR, documents.c_str());
	s_pContent->m_pApp = new CApp();
	s_pContent->m_pApp->Init();
	CDatabase* pDatabase = s_pContent->m_pApp->GetDatabase();
	if (!s_pContent->m_pApp->HasCompiledDatabase() || !pDatabase)
		return *s_pContent;
	CMemoryStream qdb;
	if (!pDatabase->WriteNode(&qdb, pDatabase->GetRoot()))
		return *s_pContent;
	s_pContent->m_Qdb.assign(qdb.GetData(), qdb.GetData() + qdb.GetSize());
	CMemoryStream packed;
	CStreamZ z(&packed, true, 0x10000, 0x10000);
	if (z.Write(s_pContent->m_Qdb.data(), UI32(s_pContent->m_Qdb.size())) != I32(s_pContent->m_Qdb.size()) || !z.Close())
		s_pContent->m_Qdb.clear();
	else
		s_pContent->m_Qdc.assign(packed.GetData(), packed.GetData() + packed.GetSize());
	return *s_pContent;
}

void BM_ReadNodeFromMemoryContent(benchmark::State& state) {
	const SContentData& c = Content();
	if (c.m_Qdb.empty()) {
		state.SkipWithError((std::string("no content build at ") + VORN_CONTENT_DIR).c_str());
		return;
	}
	for (auto _ : state) {
		CConstBufferStream stream(c.m_Qdb.data(), UI32(c.m_Qdb.size()));
		CDBNodePtr node = c.m_pApp->GetDatabase()->ReadNode(&stream);
		if (!node)
			state.SkipWithError("read failed");
		state.PauseTiming();
		node.Release();
		state.ResumeTiming();
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(c.m_Qdb.size()));
	state.counters["bytes"] = double(c.m_Qdb.size());
}

void BM_ZlibUncompressContent(benchmark::State& state) {
	const SContentData& c = Content();
	if (c.m_Qdb.empty()) {
		state.SkipWithError((std::string("no content build at ") + VORN_CONTENT_DIR).c_str());
		return;
	}
	std::vector<byte> out(c.m_Qdb.size());
	for (auto _ : state) {
		uLongf outSize = uLongf(out.size());
		if (uncompress(out.data(), &outSize, c.m_Qdc.data() + 12, uLong(c.m_Qdc.size() - 12)) != Z_OK)
			state.SkipWithError("uncompress failed");
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(c.m_Qdb.size()));
}

} // namespace

BENCHMARK(BM_LoadBinaryQdb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryQdc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNodeFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNodeThroughStreamZ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNodeFromMemoryContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressContent)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
