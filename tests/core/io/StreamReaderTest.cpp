/*
 * Checks the object stream's writer and reader against each other and against bytes written by
 * hand. Most tests fill a memory stream, rewind it and read the values back in the order they were
 * written, since nothing in the stream names them. Others feed the reader headers, strings and
 * sizes that are cut short or out of range, and look at the position and the target afterwards.
 * The last test runs the same calls through a compressing stream, which has to be closed before
 * its file can be read.
 */
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/StreamZ.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vorn;

namespace {

std::vector<byte> Bytes(const CMemoryStream& s) {
	return std::vector<byte>(s.GetData(), s.GetData() + s.GetSize());
}

// Four words, lowest byte first: the signature, container version 0x10000, magic 0xDA7ABA5E and
// stream version 0x10000.
const byte kHeader[16] = {0x04, 0x5D, 0x2A, 0x6C, 0x00, 0x00, 0x01, 0x00, 0x5E, 0xBA, 0x7A, 0xDA, 0x00, 0x00, 0x01, 0x00};

} // namespace

TEST(StreamWriter, BeginWritesTheHeader) {
	CMemoryStream mem;
	CStreamWriter w;
	EXPECT_EQ(w.Begin(&mem, 0xDA7ABA5E, 0x10000), 4);
	EXPECT_EQ(Bytes(mem), std::vector<byte>(kHeader, kHeader + 16));
	EXPECT_EQ(w.GetVersion(), 0x10000u);
	EXPECT_FALSE(w.HasObjectVersions());
}

TEST(StreamReader, BeginReadsTheHeaderOrTakesALegacyStream) {
	{
		CConstBufferStream s(kHeader, 16);
		CStreamReader r;
		EXPECT_TRUE(r.Begin(&s, false));
		EXPECT_EQ(r.GetMagic(), 0xDA7ABA5Eu);
		EXPECT_EQ(r.GetVersion(), 0x10000u);
		EXPECT_FALSE(r.IsLegacy());
		EXPECT_FALSE(r.HasError());
	}
	{
		// Container version 0x20000: no stream, error set, every read fails.
		byte data[20];
		std::copy(kHeader, kHeader + 16, data);
		// Byte 6 is the third byte of the container version, so 0x00010000 becomes 0x00020000.
		data[6] = 0x02;
		CConstBufferStream s(data, 20);
		CStreamReader r;
		EXPECT_FALSE(r.Begin(&s, false));
		EXPECT_EQ(r.GetStream(), nullptr);
		EXPECT_TRUE(r.HasError());
		EXPECT_EQ(r.GetMagic(), STREAM_SIGNATURE);
		UI32 v;
		EXPECT_FALSE(r.Read(&v, 4));
		Real f;
		EXPECT_FALSE(r.ReadReal(f));
	}
	{
		// No container header: magic and version come first, reals are 16.16.
		const byte data[] = {0x5E, 0xBA, 0x7A, 0xDA, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00,
			0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x00, 0x40, 0x00, 0x00};
		// After the two header words come 0x00018000, 0xFFFF0000, 0x00020000 and 0x00004000;
		// divided by 65536 they are 1.5, -1, 2 and 0.25.
		CConstBufferStream s(data, sizeof(data));
		CStreamReader r;
		EXPECT_TRUE(r.Begin(&s, false));
		EXPECT_TRUE(r.IsLegacy());
		EXPECT_EQ(r.GetMagic(), 0xDA7ABA5Eu);
		EXPECT_EQ(r.GetVersion(), 2u);
		Real f = 0;
		EXPECT_TRUE(r.ReadReal(f));
		EXPECT_EQ(f, 1.5f);
		Real v[3];
		EXPECT_TRUE(r.ReadVector3(v));
		EXPECT_EQ(v[0], -1.0f);
		EXPECT_EQ(v[1], 2.0f);
		EXPECT_EQ(v[2], 0.25f);
	}
	{
		// Without a header nothing is read: the first value comes from offset 0.
		CConstBufferStream s(kHeader, 16);
		CStreamReader r;
		EXPECT_TRUE(r.Begin(&s, true));
		EXPECT_EQ(r.GetMagic(), 0u);
		EXPECT_EQ(r.GetVersion(), 0u);
		UI32 first = 0;
		EXPECT_TRUE(r.Read(&first, 4));
		// The signature itself comes back as plain data, which shows that Begin consumed nothing.
		EXPECT_EQ(first, STREAM_SIGNATURE);
	}
}

TEST(StreamReader, Strings) {
	CMemoryStream mem;
	CStreamWriter w;
	// SetStream writes no header, unlike Begin, so the first string starts at offset 0 and the
	// reader below is told to expect none.
	w.SetStream(&mem);
	EXPECT_TRUE(w.WriteString(String()));
	// An empty string is stored as a count of 1 and its terminator.
	EXPECT_EQ(Bytes(mem), (std::vector<byte>{0x01, 0x00, 0x00}));
	EXPECT_TRUE(w.WriteString(String("a longer text than sixteen")));
	StringW wide(u"w\u20ACx");
	EXPECT_TRUE(w.WriteStringW(wide));

	ASSERT_TRUE(mem.Seek(0, 0));
	CStreamReader r;
	r.Begin(&mem, true);
	// Starts with text in it, so the empty string has to overwrite what was there.
	String s("old");
	EXPECT_TRUE(r.ReadString(s));
	EXPECT_TRUE(s.IsEmpty());
	EXPECT_TRUE(r.ReadString(s));
	EXPECT_EQ(s, String("a longer text than sixteen"));
	StringW sw;
	EXPECT_TRUE(r.ReadStringW(sw));
	EXPECT_EQ(sw, wide);

	struct {
		std::vector<byte> data;
		bool ok;
		const char* text;
	} cases[] = {
		{{0x00, 0x00}, true, ""},                 // count 0
		{{0x03, 0x00, 'h', 'i', 'X'}, true, "hi"}, // the stored terminator is replaced
		{{0xFF, 0x7F, 'a', 'b'}, false, ""},       // count 0x7FFF
		{{0xFF, 0xFF}, false, ""},                 //
		{{0x05, 0x00, 'a', 'b'}, false, ""},       // promises more than remains
		{{0x05}, false, "old"},                    // the count itself is cut
	};
	for (const auto& c : cases) {
		CConstBufferStream src(c.data.data(), UI32(c.data.size()));
		CStreamReader cr;
		cr.Begin(&src, true);
		// The old text tells two failures apart: a cut count leaves the target as it was, while a
		// count that cannot be honoured empties it.
		String t("old");
		EXPECT_EQ(cr.ReadString(t), c.ok) << c.text;
		EXPECT_EQ(t, String(c.text));
	}
	// 0x7FFF fails without reading further.
	const byte limit[] = {0xFF, 0x7F, 'a', 'b'};
	CConstBufferStream src(limit, 4);
	r.Begin(&src, true);
	EXPECT_FALSE(r.ReadString(s));
	// Only the two bytes of the count were consumed.
	EXPECT_EQ(r.Tell(), 2u);
}

TEST(StreamReader, RealsAndFixedPointRoundTrip) {
	CMemoryStream mem;
	CStreamWriter w;
	w.Begin(&mem, FourCC("TEST"), 3);
	Matrix43 m43;
	float values[12];
	// Twelve different values, so an element read into the wrong place would show.
	for (int i = 0; i < 12; ++i)
		values[i] = float(i) + 0.5f;
	std::memcpy(&m43, values, sizeof(values));
	const Real q[4] = {0.5f, -0.5f, 0.25f, 1};
	Color4 color;
	color.r = 0.5f;
	// In 16.16 these are 1.0, -0.5 and 7/65536, which covers a negative value and the lowest bits.
	const Vec3x fixed3(Fixed::FromRaw(0x10000), Fixed::FromRaw(-0x8000), Fixed::FromRaw(7));
	EXPECT_TRUE(w.WriteReal(3.25f));
	EXPECT_TRUE(w.WriteMatrix43(m43));
	EXPECT_TRUE(w.WriteQuaternion(q));
	EXPECT_TRUE(w.WriteVector4f(q));
	EXPECT_TRUE(w.WriteColor4(color));
	EXPECT_TRUE(w.WriteVector3(Vec3f(1, 2, 3)));
	EXPECT_TRUE(w.WriteVector3x(fixed3));
	EXPECT_TRUE(w.WriteFixed(Fixed::FromRaw(-3)));
	// The header and the eight values add up to 144 bytes, with no padding between them.
	EXPECT_EQ(mem.GetSize(), 16u + 4 + 48 + 16 + 16 + 16 + 12 + 12 + 4);

	ASSERT_TRUE(mem.Seek(0, 0));
	CStreamReader r;
	ASSERT_TRUE(r.Begin(&mem, false));
	EXPECT_EQ(r.GetMagic(), FourCC("TEST"));
	Real f, qq[4], v4[4];
	Matrix43 m;
	Color4 c;
	Vec3f v3;
	Vec3x x3;
	Fixed fx;
	EXPECT_TRUE(r.ReadReal(f));
	EXPECT_EQ(f, 3.25f);
	EXPECT_TRUE(r.ReadMatrix43(m));
	EXPECT_EQ(m, m43);
	EXPECT_TRUE(r.ReadQuaternion(qq));
	EXPECT_EQ(std::vector<Real>(qq, qq + 4), std::vector<Real>(q, q + 4));
	EXPECT_TRUE(r.ReadVector4(v4));
	EXPECT_EQ(v4[1], -0.5f);
	EXPECT_TRUE(r.ReadColor4(c));
	EXPECT_EQ(c, color);
	EXPECT_TRUE(r.ReadVector3f(v3));
	EXPECT_EQ(v3, Vec3f(1, 2, 3));
	EXPECT_TRUE(r.ReadVector3x(x3));
	EXPECT_EQ(x3, fixed3);
	EXPECT_TRUE(r.ReadFixed(fx));
	EXPECT_EQ(fx, Fixed::FromRaw(-3));
	EXPECT_TRUE(r.AtEnd());
	// At the end the target is left alone.
	f = 9;
	EXPECT_FALSE(r.ReadReal(f));
	EXPECT_EQ(f, 9);
}

TEST(StreamReader, ReadAndSkipEdges) {
	CStreamReader none;
	byte b[4];
	// Reading zero bytes succeeds even without a stream; a single byte does not.
	EXPECT_TRUE(none.Read(b, 0));
	EXPECT_FALSE(none.Read(b, 1));
	EXPECT_TRUE(none.AtEnd());
	EXPECT_EQ(none.Size(), 0u);

	// A chunk size beyond the bytes left never moves backwards: the reader
	// goes to the end and answers false.
	byte data[20] = {};
	CConstBufferStream s(data, 20);
	CStreamReader r;
	r.Begin(&s, true);
	ASSERT_TRUE(r.Skip(8));
	// As a signed offset this would be negative. Skip refuses it and stays at 8, whereas SkipChunk
	// below moves to the end when it fails.
	EXPECT_FALSE(r.Skip(0x80000000u));
	EXPECT_EQ(r.Tell(), 8u);
	EXPECT_TRUE(r.SkipChunk(4));
	EXPECT_EQ(r.Tell(), 12u);
	// As a signed number this is -8, which would lead back from 12 to 4 and could make a chunk
	// loop run forever.
	EXPECT_FALSE(r.SkipChunk(0xFFFFFFF8u));
	EXPECT_EQ(r.Tell(), 20u);
	EXPECT_TRUE(r.AtEnd());
	ASSERT_TRUE(s.Seek(16, 0));
	// 16 + 5 = 21 is one byte past the end, so the reader stops at 20 and answers false.
	EXPECT_FALSE(r.SkipChunk(5));
	EXPECT_EQ(r.Tell(), 20u);
}

TEST(StreamWriter, ReserveThenWriteAtPatchesASize) {
	CMemoryStream mem;
	CStreamWriter w;
	w.SetStream(&mem);
	ASSERT_TRUE(w.Write("ID", 2));
	UI32 at = 0;
	// Leaves a gap of four bytes and gives its position, so the size can be filled in once it is
	// known.
	ASSERT_TRUE(w.Reserve(4, at));
	EXPECT_EQ(at, 2u);
	ASSERT_TRUE(w.Write("0123456789", 10));
	UI32 size = 10;
	EXPECT_TRUE(w.WriteAt(at, &size, 4));
	// The patch at 2 does not move the write position: it is still 2 + 4 + 10 = 16, ready for
	// further writing.
	EXPECT_EQ(w.Tell(), 16u);
	EXPECT_EQ(Bytes(mem), (std::vector<byte>{'I', 'D', 10, 0, 0, 0, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
	EXPECT_FALSE(w.WriteAt(17, &size, 4)); // past the end
}

TEST(StreamReader, ReadsAnObjectStreamThroughTheCompressedStream) {
	CMemoryStream file;
	{
		CStreamZ z(&file, true, 0, 0);
		CStreamWriter w;
		w.Begin(&z, 0xDA7ABA5E, 0x10000);
		EXPECT_TRUE(w.WriteString(String("root")));
		EXPECT_TRUE(w.WriteReal(-2.5f));
		// The writer lets go of the stream before it is closed; only after Close succeeds is the
		// file rewound and read.
		w.Detach();
		ASSERT_TRUE(z.Close());
	}
	ASSERT_TRUE(file.Seek(0, 0));
	CStreamZ z(&file, false, 0, 0);
	CStreamReader r;
	ASSERT_TRUE(r.Begin(&z, false));
	EXPECT_EQ(r.GetMagic(), 0xDA7ABA5Eu);
	// The size counts unpacked bytes: 16 for the header, 7 for "root" with its count and
	// terminator, and 4 for the real.
	EXPECT_EQ(r.Size(), 16u + 7u + 4u);
	String name;
	Real f;
	EXPECT_TRUE(r.ReadString(name));
	EXPECT_EQ(name, String("root"));
	EXPECT_TRUE(r.ReadReal(f));
	EXPECT_EQ(f, -2.5f);
	EXPECT_FALSE(r.ReadReal(f));
}
