/*
 * Checks the in-memory streams: a view on the caller's buffer, a read-only view, and a stream that
 * owns its storage and may grow it. The tests drive a stream's position through writes, seeks and
 * reads, then compare counts, sizes, capacities and bytes. A write that does not fit a writable
 * stream gives -1 and stores nothing, while a read gives what is left and 0 at the end. Steps
 * build on each other, since a later call starts where an earlier one left the position.
 */
#include "engine/core/io/MemoryStream.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vorn;

namespace {

// Byte i holds i modulo 256, so a shifted block fails a compare; the pattern repeats after 256
// bytes.
std::vector<byte> Count(UI32 n) {
	std::vector<byte> v(n);
	for (UI32 i = 0; i < n; ++i)
		v[i] = byte(i);
	return v;
}

} // namespace

TEST(BufferStream, WritesUntilTheCapacityAndRefusesWhatWouldPassIt) {
	std::vector<byte> buf(4096);
	CBufferStream s(buf.data(), 4096, true);
	EXPECT_EQ(s.GetSize(), 0u);
	std::vector<byte> block = Count(1000);
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(s.Write(block.data(), 1000), 1000);
	// 4000 + 97 is 4097, one byte too many. The write is refused whole, not shortened, so the 96
	// bytes below still fit exactly.
	EXPECT_EQ(s.Write(block.data(), 97), -1);
	EXPECT_EQ(s.Tell(), 4000u);
	EXPECT_EQ(s.Write(block.data(), 96), 96);
	EXPECT_EQ(s.GetSize(), 4096u);
	EXPECT_EQ(s.Write(block.data(), 1), -1);

	// Without `empty` the whole buffer is readable content.
	CBufferStream r(buf.data(), 4096, false);
	EXPECT_EQ(r.GetSize(), 4096u);
}

TEST(BufferStream, SizesNearTheTopOfTheRangeDoNotWrap) {
	std::vector<byte> buf(64);
	CBufferStream s(buf.data(), 64, true);
	// The position has to be above zero first, or the sums below could not wrap.
	ASSERT_TRUE(s.WritePadding(16));
	// 16 + 0xFFFFFFF8 wraps to 8, which would look as if it fitted.
	EXPECT_EQ(s.Write(buf.data(), 0xFFFFFFF8u), -1);
	EXPECT_FALSE(s.WritePadding(0xFFFFFFF8u));
	EXPECT_EQ(s.Tell(), 16u);

	// The false forbids growth, so the owning stream has to hold the same limit as the plain
	// buffer.
	CMemoryStream fixed(64, false, 64);
	ASSERT_TRUE(fixed.WritePadding(16));
	EXPECT_EQ(fixed.Write(buf.data(), 0xFFFFFFF8u), -1);
	EXPECT_FALSE(fixed.WritePadding(0xFFFFFFF8u));

	// Growing by that much would pass 4 GB: refused, the content kept.
	CMemoryStream grow;
	ASSERT_EQ(grow.Write("abcd", 4), 4);
	// 4 + 0xFFFFFFF0 is 0xFFFFFFF4, which still fits 32 bits; it is the default margin of 64 that
	// carries the new capacity past 4 GB.
	EXPECT_EQ(grow.Write(buf.data(), 0xFFFFFFF0u), -1);
	EXPECT_FALSE(grow.WritePadding(0xFFFFFFF0u));
	EXPECT_EQ(grow.GetSize(), 4u);
	EXPECT_EQ(std::string(reinterpret_cast<char*>(grow.GetData()), 4), "abcd");
}

TEST(MemoryStream, ReadsStopAtTheSizeNotTheCapacity) {
	CMemoryStream s(1024, true, 64);
	std::vector<byte> data = Count(100);
	ASSERT_EQ(s.Write(data.data(), 100), 100);
	ASSERT_TRUE(s.Seek(0, 0));
	std::vector<byte> out(200);
	EXPECT_EQ(s.Read(out.data(), 200), 100);
	EXPECT_EQ(std::vector<byte>(out.begin(), out.begin() + 100), data);

	ASSERT_TRUE(s.Seek(96, 0));
	EXPECT_EQ(s.Read(out.data(), 10), 4);
	EXPECT_EQ(s.Read(out.data(), 10), 0);
	EXPECT_TRUE(s.IsEnd());
}

TEST(MemoryStream, SeekOrigins) {
	std::vector<byte> data = Count(32);
	CConstBufferStream s(data.data(), 32);
	// The rows share one stream, so their order matters: each starts where the last one stopped,
	// and a refused seek moves nothing. The two refusals keep 24, then -4 gives 20 and 12 more
	// gives 32.
	struct {
		I32 offset, origin;
		bool ok;
		UI32 position;
	} cases[] = {
		{0, 2, true, 32},    // the end
		{8, 2, true, 24},    // 8 back from the end
		{-1, 2, false, 24},  // origin 2 counts backwards with a positive offset
		{33, 2, false, 24},  //
		{-4, 1, true, 20},   // origin 1 with a negative offset moves back
		{12, 1, true, 32},   //
		{1, 1, false, 32},   //
		{33, 0, false, 32},  // size + 1
		{5, 0, true, 5},     //
		{9, 7, true, 5},     // an unknown origin stays put
	};
	for (const auto& c : cases) {
		EXPECT_EQ(s.Seek(c.offset, c.origin), c.ok) << c.offset << "," << c.origin;
		EXPECT_EQ(s.Tell(), c.position) << c.offset << "," << c.origin;
	}
}

TEST(MemoryStream, PeekLeavesThePositionWhereItWas) {
	std::vector<byte> data = Count(10);
	CConstBufferStream s(data.data(), 10);
	byte out[4];
	ASSERT_TRUE(s.Seek(6, 0));
	EXPECT_TRUE(s.Peek(out, 4));
	EXPECT_EQ(s.Tell(), 6u);
	EXPECT_EQ(out[0], 6);

	// Two bytes left: false, and back by the two read, not by the four asked.
	ASSERT_TRUE(s.Seek(8, 0));
	EXPECT_FALSE(s.Peek(out, 4));
	EXPECT_EQ(s.Tell(), 8u);
}

TEST(ConstBufferStream, IsReadOnly) {
	const char text[] = "constant";
	CConstBufferStream s(text, 8);
	CMemoryStream other;
	// A read-only stream answers 0 here, not the -1 of a writable stream that is full.
	EXPECT_EQ(s.Write("x", 1), 0);
	EXPECT_FALSE(s.WritePadding(1));
	EXPECT_FALSE(s.LoadFrom(&other));
	EXPECT_FALSE(s.CanWrite());
	EXPECT_TRUE(s.CanRead());
	char out[8];
	EXPECT_TRUE(s.ReadAll(out, 8));
	EXPECT_EQ(std::string(out, 8), "constant");
}

TEST(MemoryStream, GrowsByTheWriteAndTheMargin) {
	CMemoryStream s;
	std::vector<byte> data = Count(100);
	EXPECT_EQ(s.Write(data.data(), 10), 10);
	EXPECT_EQ(s.GetCapacity(), 74u);
	EXPECT_EQ(s.Write(data.data(), 100), 100);
	// Growth adds to the old capacity, not to the end of the data: 74 + 100 + 64 is 238, though
	// the data ends at 110.
	EXPECT_EQ(s.GetCapacity(), 238u);
	// Padding grows to its own end plus the margin.
	EXPECT_TRUE(s.WritePadding(200));
	EXPECT_EQ(s.GetCapacity(), 110u + 200u + 64u);
	EXPECT_EQ(s.GetSize(), 310u);

	CMemoryStream fixed(16, false, 64);
	EXPECT_EQ(fixed.Write(data.data(), 17), -1);
	EXPECT_EQ(fixed.Tell(), 0u);
	EXPECT_EQ(fixed.Write(data.data(), 16), 16);
}

TEST(MemoryStream, LoadFromTakesWhatTheSourceDelivers) {
	std::vector<byte> data = Count(300);
	CConstBufferStream source(data.data(), 300);
	CMemoryStream s(16, true, 64);
	ASSERT_TRUE(s.LoadFrom(&source));
	// A load sizes the storage to the source exactly, with no margin, and puts the position back
	// at 0.
	EXPECT_EQ(s.GetCapacity(), 300u);
	EXPECT_EQ(s.GetSize(), 300u);
	EXPECT_EQ(s.Tell(), 0u);
	EXPECT_EQ(std::vector<byte>(s.GetData(), s.GetData() + 300), data);

	// A source read from part-way delivers less than its size: only what came
	// is content, and the load reports the shortfall.
	ASSERT_TRUE(source.Seek(260, 0));
	EXPECT_FALSE(s.LoadFrom(&source));
	EXPECT_EQ(s.GetSize(), 40u);
	EXPECT_EQ(s.GetData()[0], byte(260 & 0xFF));

	std::vector<byte> small(64);
	CBufferStream b(small.data(), 64, true);
	EXPECT_FALSE(b.LoadFrom(&source)); // 300 > 64
	CConstBufferStream tail(data.data(), 50);
	ASSERT_TRUE(tail.Seek(30, 0));
	EXPECT_FALSE(b.LoadFrom(&tail));
	// The size of 50 fits into 64, so the load starts, but from position 30 only 20 bytes come:
	// they are kept and the result is false.
	EXPECT_EQ(b.GetSize(), 20u);
	EXPECT_FALSE(b.LoadFrom(nullptr));
}

TEST(MemoryStream, CopyTakesTheBytesAndKeepsItsOwnMargin) {
	CMemoryStream a(8, true, 16);
	ASSERT_EQ(a.Write("0123456789", 10), 10);
	ASSERT_TRUE(a.Seek(3, 0));
	// b starts with other settings than a, so the checks show what an assignment carries over:
	// capacity, size, position and growability do, the margin of 128 stays.
	CMemoryStream b(0, false, 128);
	b = a;
	EXPECT_EQ(b.GetCapacity(), a.GetCapacity());
	EXPECT_EQ(b.GetSize(), 10u);
	EXPECT_EQ(b.Tell(), 3u);
	EXPECT_TRUE(b.IsGrowable());
	EXPECT_EQ(b.GetMargin(), 128u);
	EXPECT_NE(b.GetData(), a.GetData());
	EXPECT_EQ(std::string(reinterpret_cast<char*>(b.GetData()), 10), "0123456789");

	b.Reset(0, true, 64);
	EXPECT_EQ(b.GetCapacity(), 0u);
	EXPECT_EQ(b.GetSize(), 0u);
	// Clear drops the content but keeps the storage, unlike the Reset to 0 above, which leaves no
	// capacity.
	a.Clear();
	EXPECT_EQ(a.GetSize(), 0u);
	EXPECT_NE(a.GetData(), nullptr);
}
