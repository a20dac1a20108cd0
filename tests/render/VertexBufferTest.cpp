// Vertex buffers: the layout from the format bits, storage on the plain
// device, and the stream form read back whole, promoted, or refused.
#include "tests/render/TestRender.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/render/VertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vorn;
using vorn::test::SInstalled;

TEST(VertexBuffer, TheLayoutFollowsTheFormatBits) {
	struct SCase {
		UI32 format;
		UI32 size;
		std::vector<std::pair<UI32, UI32>> offsets; // stream, offset of present streams
	};
	// Each size is the sum of the parts the format picks. 0x2121 has a 12-byte position, a 12-byte
	// normal at 12, a 4-byte colour at 24 and an 8-byte texture coordinate at 28, which makes 36.
	const SCase cases[] = {
		{3, 8, {{VS_POSITION, 0}}},
		{0x2121, 36, {{VS_NORMAL, 12}, {VS_COLOR, 24}, {VS_UV0, 28}}},
		{0x800000 | 0x2000 | 0x100 | 0x40, 32, {{VS_NORMAL, 12}, {VS_COLOR, 16}, {VS_UV0, 20}, {VS_BONE_WEIGHTS, 28}}},
		{1 | 0x10000 | 0x80000 | 0x100000, 40, {{VS_UV0 + 2, 12}, {VS_UV0 + 3, 20}, {VS_TANGENT, 28}}},
		{1 | 0x100000 | 0x1000000, 12, {}},
	};
	for (const SCase& c : cases) {
		SVertexBuffer buffer;
		buffer.Create(c.format, 1, PRIM_TRIANGLES, 0);
		EXPECT_EQ(buffer.m_uiVertexSize, c.size) << std::hex << c.format;
		for (auto [stream, offset] : c.offsets) {
			EXPECT_NE(buffer.GetAttributeType(stream), 0u) << std::hex << c.format << " " << stream;
			EXPECT_EQ(buffer.GetAttributeOffset(stream), offset) << std::hex << c.format << " " << stream;
		}
	}
	SVertexBuffer two;
	// Format 3 stores a position of two components in 8 bytes. No other bit is set, so the
	// remaining streams must report type 0.
	two.Create(3, 1, PRIM_TRIANGLES, 0);
	EXPECT_EQ(two.GetAttributeCount(VS_POSITION), 2u);
	for (UI32 i = 1; i < VS_COUNT; ++i)
		EXPECT_EQ(two.GetAttributeType(i), 0u) << i;
	SVertexBuffer packed;
	// Bit 0x40 packs the normal into 4 bytes where 0x20 takes 12, which is why the colour in the
	// third case above starts at 16 and not at 24.
	packed.Create(0x40, 1, PRIM_TRIANGLES, 0);
	EXPECT_EQ(packed.GetAttributeCount(VS_NORMAL), 4u);
	EXPECT_TRUE(packed.IsAttributeNormalized(VS_NORMAL));
	SVertexBuffer bothTangents;
	// The two tangent bits cancel each other: 0x100000 alone adds 12 bytes, but with both set the
	// vertex keeps just its 12-byte position.
	bothTangents.Create(1 | 0x100000 | 0x1000000, 1, PRIM_TRIANGLES, 0);
	EXPECT_EQ(bothTangents.GetAttributeType(VS_TANGENT), 0u);
	EXPECT_EQ(bothTangents.GetAttributeOffset(13), 0u);
}

TEST(VertexBuffer, TheStreamFormRoundTripsPromotesFixedPointAndRefusesBadCounts) {
	CRender device;
	SInstalled installed(&device);
	SVertexBuffer source;
	source.Create(0x2121, 3, PRIM_TRIANGLE_STRIP, 1);
	byte* pData = static_cast<byte*>(source.Lock(0, 3));
	ASSERT_TRUE(pData);
	// Steps of 7 do not repeat within 256 bytes, so all 108 bytes differ and a shifted or swapped
	// copy would show.
	for (UI32 i = 0; i < 3 * 36; ++i)
		pData[i] = byte(i * 7 + 1);
	source.Unlock(0);
	CMemoryStream written;
	ASSERT_EQ(source.Write(&written), 1);
	// The header is 12 bytes: format and vertex count in 32 bits each, then primitive type and
	// usage in 16 bits each. Three vertices of 36 bytes bring the stream to 120.
	ASSERT_EQ(written.GetSize(), 12u + 3 * 36);

	CConstBufferStream in(written.GetData(), written.GetSize());
	SVertexBuffer back;
	ASSERT_EQ(back.Read(&in, 0, 0), 1);
	EXPECT_EQ(back.m_uiFormat, 0x2121u);
	EXPECT_EQ(back.m_usPrimitiveType, PRIM_TRIANGLE_STRIP);
	EXPECT_EQ(back.m_usUsage, 1);
	CMemoryStream again;
	ASSERT_EQ(back.Write(&again), 1);
	ASSERT_EQ(again.GetSize(), written.GetSize());
	EXPECT_EQ(std::memcmp(again.GetData(), written.GetData(), written.GetSize()), 0);

	// Every cut of the stream fails, and nothing leaks.
	for (UI32 cut = 0; cut < written.GetSize(); ++cut) {
		CConstBufferStream part(written.GetData(), cut);
		SVertexBuffer partial;
		EXPECT_EQ(partial.Read(&part, 0, 0), 0) << cut;
	}

	// Stored fixed-point positions read back as floats.
	const UI32 fixedHeader[2] = {0, 1};
	const UI16 rest[2] = {PRIM_POINTS, 0};
	// These are 16.16 fixed-point numbers: 0x00018000 / 65536 = 1.5 and -0x00010000 / 65536 =
	// -1.0.
	const I32 position[3] = {0x00018000, -0x00010000, 0};
	CMemoryStream fixed;
	fixed.Write(fixedHeader, 8);
	fixed.Write(rest, 4);
	fixed.Write(position, 12);
	CConstBufferStream fixedIn(fixed.GetData(), fixed.GetSize());
	SVertexBuffer promoted;
	ASSERT_EQ(promoted.Read(&fixedIn, 0, 0), 1);
	// Format 0 becomes 1; both positions take 12 bytes, so the vertex size stays the same.
	EXPECT_EQ(promoted.m_uiFormat, 1u);
	const float* pPosition = static_cast<const float*>(promoted.MapRead(0, 1));
	ASSERT_TRUE(pPosition);
	EXPECT_EQ(pPosition[0], 1.5f);
	EXPECT_EQ(pPosition[1], -1.0f);
	promoted.Unmap();

	// A count above the limit fails before anything is made.
	const UI32 tooMany[2] = {3, SVertexBuffer::MAX_STREAM_VERTICES + 1};
	CMemoryStream big;
	big.Write(tooMany, 8);
	big.Write(rest, 4);
	CConstBufferStream bigIn(big.GetData(), big.GetSize());
	SVertexBuffer refused;
	// The stream ends after its header, so the null m_spData below is what tells that no storage
	// was made for the claimed count.
	EXPECT_EQ(refused.Read(&bigIn, 0, 0), 0);
	EXPECT_FALSE(refused.m_spData);
}
