#include "engine/core/io/StreamZ.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace vorn;

namespace {

std::vector<byte> LoadZFixture(const char* name) {
	std::string path = std::string(VORN_FIXTURE_DIR) + "/" + name;
	std::vector<byte> data;
	FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return data;
	byte buf[4096];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
		data.insert(data.end(), buf, buf + n);
	std::fclose(f);
	return data;
}

// Reads until the stream gives no more; the last result is kept.
std::vector<byte> ReadAllOf(ISeekableStream& s, UI32 step, I32* pLast = nullptr) {
	std::vector<byte> out;
	std::vector<byte> buf(step);
	I32 r;
	for (int guard = 0; guard < 1 << 20; ++guard) {
		r = s.Read(buf.data(), step);
		if (r <= 0)
			break;
		out.insert(out.end(), buf.begin(), buf.begin() + r);
	}
	if (pLast)
		*pLast = r;
	return out;
}

UI32 LE32(const byte* p) {
	return UI32(p[0]) | (UI32(p[1]) << 8) | (UI32(p[2]) << 16) | (UI32(p[3]) << 24);
}

// A memory target that cannot tell its position.
class CNoTellStream : public CMemoryStream {
public:
	UI32 Tell() const override { return 0xFFFFFFFFu; }
};

// Python's zlib.compress(b"abc", 1).
const byte kAbcZlib[] = {0x78, 0x01, 0x4b, 0x4c, 0x4a, 0x06, 0x00, 0x02, 0x4d, 0x01, 0x27};

} // namespace

TEST(StreamZ, WritesTheHeaderThenZlibData) {
	CMemoryStream target;
	CStreamZ z(&target, true, 0, 0);
	// Until Close the sizes hold the tag.
	EXPECT_EQ(std::string(reinterpret_cast<char*>(target.GetData()), 12), "QdZPQdZPQdZP");
	EXPECT_EQ(z.Write("abc", 3), 3);
	EXPECT_TRUE(z.Close());
	EXPECT_EQ(target.Tell(), 12u); // left just after the header

	ASSERT_EQ(target.GetSize(), 12u + sizeof(kAbcZlib));
	const byte* d = target.GetData();
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "QdZP");
	EXPECT_EQ(LE32(d + 4), 3u);
	EXPECT_EQ(LE32(d + 8), sizeof(kAbcZlib));
	EXPECT_EQ(std::vector<byte>(d + 12, d + target.GetSize()), std::vector<byte>(kAbcZlib, kAbcZlib + sizeof(kAbcZlib)));
	EXPECT_TRUE(z.Close()); // a second Close does nothing
}

TEST(StreamZ, TargetWithoutPositionGetsBareZlib) {
	CNoTellStream target;
	{
		CStreamZ z(&target, true, 0, 0);
		EXPECT_EQ(z.Write("abc", 3), 3);
		EXPECT_TRUE(z.Close());
	}
	EXPECT_EQ(std::vector<byte>(target.GetData(), target.GetData() + target.GetSize()),
		std::vector<byte>(kAbcZlib, kAbcZlib + sizeof(kAbcZlib)));
}

TEST(StreamZ, ReadsPythonMadeStreams) {
	std::vector<byte> payload = LoadZFixture("z_payload.bin");
	ASSERT_EQ(payload.size(), 30000u) << "fixtures missing: run tests/tools/make_fixtures.py";
	struct {
		const char* name;
		UI32 sizeBeforeReading;
	} cases[] = {{"z_qdzp.bin", 30000}, {"z_qlzp.bin", 30000}, {"z_bare.bin", 0xFFFFFFFFu}};
	for (const auto& c : cases) {
		std::vector<byte> file = LoadZFixture(c.name);
		CConstBufferStream source(file.data(), UI32(file.size()));
		CStreamZ z(&source, false, 0, 0);
		EXPECT_EQ(z.GetSize(), c.sizeBeforeReading) << c.name;
		I32 last = 0;
		EXPECT_EQ(ReadAllOf(z, 1000, &last), payload) << c.name;
		EXPECT_EQ(last, 0) << c.name;
		EXPECT_TRUE(z.IsEnd()) << c.name;
		EXPECT_EQ(z.GetSize(), 30000u) << c.name;
	}
}

TEST(StreamZ, TenMegabyteRoundTrip) {
	std::vector<byte> data(10u << 20);
	UI32 state = 7;
	for (size_t i = 0; i < data.size(); ++i) {
		state = state * 1103515245u + 12345u;
		// Runs of repeated bytes mixed with noise.
		data[i] = (i & 0x1000) ? byte(state >> 16) : byte(i >> 13);
	}
	// Sized up front: growing by each 4096-byte block would copy the whole
	// buffer every time.
	CMemoryStream target(11u << 20, true, 64);
	{
		CStreamZ z(&target, true, 0, 0);
		ASSERT_EQ(z.Write(data.data(), UI32(data.size())), I32(data.size()));
		ASSERT_TRUE(z.Close());
	}
	EXPECT_EQ(LE32(target.GetData() + 4), data.size());
	ASSERT_TRUE(target.Seek(0, 0));
	CStreamZ z(&target, false, 0, 0);
	EXPECT_EQ(z.GetSize(), data.size());
	EXPECT_TRUE(ReadAllOf(z, 65537) == data);
}

TEST(StreamZ, BufferedWritesCompressOnClose) {
	CMemoryStream target;
	CStreamZ z(nullptr, false, 4096, 4096);
	ASSERT_TRUE(z.Open(&target, true, 4096, 4096));
	std::string text(10000, 'q');
	EXPECT_EQ(z.Write(text.data(), UI32(text.size())), I32(text.size()));
	EXPECT_EQ(target.GetSize(), 0u); // nothing reaches the target before Close
	EXPECT_EQ(z.Tell(), 10000u);
	EXPECT_TRUE(z.Close());

	ASSERT_TRUE(target.Seek(0, 0));
	CStreamZ r(&target, false, 0, 0);
	std::vector<byte> back = ReadAllOf(r, 4096);
	EXPECT_EQ(std::string(back.begin(), back.end()), text);
}

TEST(StreamZ, CutStreamGivesAPrefixThenFailure) {
	std::vector<byte> file = LoadZFixture("z_qdzp.bin");
	std::vector<byte> payload = LoadZFixture("z_payload.bin");
	ASSERT_FALSE(file.empty());
	for (size_t cut = 97; cut < file.size(); cut += 97) {
		CConstBufferStream source(file.data(), UI32(cut));
		CStreamZ z(&source, false, 0, 0);
		I32 last = 0;
		std::vector<byte> got = ReadAllOf(z, 777, &last);
		ASSERT_EQ(last, -1) << cut;
		ASSERT_LT(got.size(), payload.size()) << cut;
		ASSERT_TRUE(std::equal(got.begin(), got.end(), payload.begin())) << cut;
		EXPECT_EQ(z.Read(&last, 4), -1);
		EXPECT_FALSE(z.Seek(0, 0));
	}
	// An empty source is an empty stream.
	CConstBufferStream empty(file.data(), 0);
	CStreamZ z(&empty, false, 0, 0);
	byte b;
	EXPECT_EQ(z.Read(&b, 1), 0);
}

TEST(StreamZ, SeeksByInflating) {
	std::vector<byte> file = LoadZFixture("z_qdzp.bin");
	std::vector<byte> payload = LoadZFixture("z_payload.bin");
	ASSERT_FALSE(file.empty());
	CConstBufferStream source(file.data(), UI32(file.size()));
	CStreamZ z(&source, false, 0, 0);
	EXPECT_EQ(ReadAllOf(z, 4096).size(), payload.size());
	EXPECT_TRUE(z.IsEnd());

	// After the end: back to the start and read again.
	ASSERT_TRUE(z.Seek(0, 0));
	EXPECT_FALSE(z.IsEnd());
	EXPECT_EQ(ReadAllOf(z, 3000), payload);

	byte b[4];
	ASSERT_TRUE(z.Seek(20000, 0));
	ASSERT_EQ(z.Read(b, 4), 4);
	EXPECT_TRUE(std::equal(b, b + 4, payload.begin() + 20000));
	ASSERT_TRUE(z.Seek(-10, 1));
	EXPECT_EQ(z.Tell(), 19994u);
	ASSERT_TRUE(z.Seek(-8, 2));
	ASSERT_EQ(z.Read(b, 4), 4);
	EXPECT_TRUE(std::equal(b, b + 4, payload.end() - 8));
	EXPECT_FALSE(z.Seek(1, 2));
	EXPECT_FALSE(z.Seek(-1, 0));
}

TEST(StreamZ, CloseReportsATargetThatRefusedTheData) {
	std::string text(3000, 'x');
	// Takes nothing at all.
	{
		const byte none[1] = {0};
		CConstBufferStream target(none, 0);
		CStreamZ z(&target, true, 0, 0);
		EXPECT_EQ(z.Write(text.data(), 10), -1);
		EXPECT_FALSE(z.Close());
		EXPECT_FALSE(z.Close());
	}
	// Takes the header but not the compressed data (a full disk).
	{
		byte room[14];
		CBufferStream target(room, sizeof(room), true);
		CStreamZ z(&target, true, 0, 0);
		EXPECT_EQ(z.Write(text.data(), UI32(text.size())), I32(text.size())); // still in zlib's hands
		EXPECT_FALSE(z.Close());
		// The header was never patched.
		EXPECT_EQ(std::string(reinterpret_cast<char*>(room), 12), "QdZPQdZPQdZP");
	}
	// The same through the buffered path, which writes only at Close.
	{
		byte room[14];
		CBufferStream target(room, sizeof(room), true);
		CStreamZ z(nullptr, false, 0, 0);
		ASSERT_TRUE(z.Open(&target, true, 4096, 4096));
		EXPECT_EQ(z.Write(text.data(), UI32(text.size())), I32(text.size()));
		EXPECT_FALSE(z.Close());
	}
}

TEST(StreamZ, HeaderSizesAreHeldToTheSource) {
	// Claims 0xFFFFFFF0 bytes of output and 0x7FFFFFFF of input over 11 bytes.
	std::vector<byte> file = {'Q', 'd', 'Z', 'P', 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
	file.insert(file.end(), kAbcZlib, kAbcZlib + sizeof(kAbcZlib));
	CConstBufferStream source(file.data(), UI32(file.size()));
	CStreamZ z(&source, false, 0, 0);
	EXPECT_LE(z.GetSize(), sizeof(kAbcZlib) * 1032u);
	std::vector<byte> back = ReadAllOf(z, 64);
	EXPECT_EQ(std::string(back.begin(), back.end()), "abc");

	// Eleven bytes or fewer never make a header: read as zlib, they fail.
	CConstBufferStream shortSource(file.data(), 11);
	CStreamZ s(&shortSource, false, 0, 0);
	byte b[4];
	EXPECT_EQ(s.Read(b, 4), -1);
}
