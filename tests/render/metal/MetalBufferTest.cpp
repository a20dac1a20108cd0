// Metal vertex and index buffer data: system copies, static and dynamic
// uploads, nested locks, stream formats and read-back.
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/metal/BufferData_METAL.h"
#include "tests/render/metal/MetalFixture.h"

#include <cstring>

using namespace vorn;
using namespace vorn::mtl;
using vorn::test::MetalFixture;

namespace {

// Each test fills in a vertex or index buffer, attaches Metal data to it, and then goes through
// lock, write, unlock and read-back. The lock hands out system memory, and the last open unlock
// copies it to the GPU buffer, which the read mapping then shows. The lock count, the system copy
// and the GPU buffer are the state the calls share, so most checks depend on what was locked or
// uploaded before them. Make sets up a vertex buffer, and Data reaches the Metal object behind it
// for checks on its inner state.
struct MetalBuffers : MetalFixture {
	// A vertex buffer laid out for the format, with Metal data.
	static void Make(SVertexBuffer& vb, UI32 format, UI32 count, UI16 usage) {
		vb.m_uiFormat = format;
		vb.m_uiCount = count;
		vb.m_usUsage = usage;
		// CreateVertex is handed nothing but the buffer, so format, count, usage and stride must
		// all be filled in before it runs.
		vb.m_uiVertexSize = SVertexBuffer::ComputeLayout(format, vb.m_aAttributes);
		CBufferData_METAL::CreateVertex(&vb);
	}
	static CBufferData_METAL* Data(SVertexBuffer& vb) { return CBufferData_METAL::Of(vb.m_spData.Get()); }
};

} // namespace

TEST_F(MetalBuffers, ADynamicBufferUploadsIntoItsThreeBlockRing) {
	SVertexBuffer vb;
	Make(vb, 1 | (2 << 12), 5, 2); // float x y z and float u v: 20 bytes a vertex, 100 in all
	CBufferData_METAL* p = Data(vb);
	ASSERT_TRUE(p);
	// Blocks of 112 bytes at 0, 112 and 224 end at 336. A fourth would need bytes up to 436, past
	// 384, so the fourth upload wraps to 0.
	EXPECT_EQ(384u, p->GetRing().uiSize);
	EXPECT_EQ(p->GetRing().spBuffer.Get(), p->GetGPUBuffer());
	// 100 bytes are rounded up to 112, the next multiple of 16.
	const UI32 offsets[4] = {0, 112, 224, 0};
	for (UI32 i = 0; i < 4; ++i) {
		byte* pBytes = static_cast<byte*>(CBufferData_METAL::LockVertex(&vb, 0, 5));
		ASSERT_TRUE(pBytes);
		std::memset(pBytes, int(i + 1), 100);
		CBufferData_METAL::UnlockVertex(&vb, 5);
		EXPECT_EQ(offsets[i], p->GetDataOffset()) << i;
		const byte* pBack = static_cast<const byte*>(CBufferData_METAL::MapVertexRead(&vb, 0, 5));
		ASSERT_TRUE(pBack);
		// Byte 99 is the last of the block. Its value differs on each pass, so a read from an
		// older block would show.
		EXPECT_EQ(byte(i + 1), pBack[99]);
	}
	// The copy stays: dynamic data is uploaded at every unlock.
	EXPECT_TRUE(p->GetBytes());
}

TEST_F(MetalBuffers, NestedLocksOfAStaticBufferCopyTheirUnionOnceAtTheLastUnlock) {
	SVertexBuffer vb;
	Make(vb, 1, 40, 0); // float x y z: 12 bytes a vertex
	CBufferData_METAL* p = Data(vb);
	// Uploading zeros to all 40 vertices first makes the GPU buffer and gives later untouched
	// bytes a known value.
	byte* pAll = static_cast<byte*>(CBufferData_METAL::LockVertex(&vb, 0, 40));
	std::memset(pAll, 0, 480);
	CBufferData_METAL::UnlockVertex(&vb, 40);
	MTLBuffer* pGPU = p->GetGPUBuffer();
	ASSERT_TRUE(pGPU);
	EXPECT_EQ(480u, pGPU->length());

	// Vertices 10..19 are bytes 120..239 and vertices 0..4 are bytes 0..59, so the union is bytes
	// 0..239.
	byte* pLate = static_cast<byte*>(CBufferData_METAL::LockVertex(&vb, 10, 10));
	byte* pEarly = static_cast<byte*>(CBufferData_METAL::LockVertex(&vb, 0, 5));
	ASSERT_TRUE(pLate && pEarly);
	std::memset(pLate, 0xAA, 120);
	std::memset(pEarly, 0xBB, 60);
	std::memset(pEarly + 60, 0xCC, 60); // vertices 5..9 lie inside the union
	// One lock is still open, so this unlock only lowers the count and the GPU bytes stay zero.
	CBufferData_METAL::UnlockVertex(&vb, 0);
	const byte* gpu = static_cast<const byte*>(pGPU->contents());
	EXPECT_EQ(0, gpu[0]);
	CBufferData_METAL::UnlockVertex(&vb, 0);
	EXPECT_EQ(0xBB, gpu[0]);
	EXPECT_EQ(0xCC, gpu[60]);
	// Byte 239 ends vertex 19. Byte 240 is the first outside the union and keeps its zero.
	EXPECT_EQ(0xAA, gpu[239]);
	EXPECT_EQ(0, gpu[240]);
	EXPECT_EQ(pGPU, p->GetGPUBuffer());
	EXPECT_EQ(0u, p->GetLockCount());
}

TEST_F(MetalBuffers, LocksOutsideTheBufferAndReadsPastTheGPUBufferGiveNull) {
	SVertexBuffer vb;
	Make(vb, 1, 10, 0);
	EXPECT_EQ(nullptr, CBufferData_METAL::LockVertex(&vb, 8, 3));
	// In 32 bits 0xFFFFFFFF + 2 wraps to 1, so a plain first + count test would accept this range.
	EXPECT_EQ(nullptr, CBufferData_METAL::LockVertex(&vb, 0xFFFFFFFF, 2));
	// A refused lock must not raise the count, since the caller has nothing to unlock.
	EXPECT_EQ(0u, Data(vb)->GetLockCount());
	// Nothing is uploaded yet: nothing to read.
	EXPECT_EQ(nullptr, CBufferData_METAL::MapVertexRead(&vb, 0, 1));
	byte* pBytes = static_cast<byte*>(CBufferData_METAL::LockVertex(&vb, 0, 10));
	ASSERT_TRUE(pBytes);
	// Byte 12 starts vertex 1 at 12 bytes a vertex, which is where the read below begins.
	pBytes[12] = 7;
	// A written count beyond the lock is held to the locked range.
	CBufferData_METAL::UnlockVertex(&vb, 1000);
	const byte* pBack = static_cast<const byte*>(CBufferData_METAL::MapVertexRead(&vb, 1, 9));
	ASSERT_TRUE(pBack);
	EXPECT_EQ(7, pBack[0]);
	EXPECT_EQ(nullptr, CBufferData_METAL::MapVertexRead(&vb, 1, 10));
}

TEST_F(MetalBuffers, ReleasingTheCopyAfterTheFirstUploadEndsLocking) {
	SIndexBuffer ib;
	ib.m_uiIndexType = 4;
	ib.m_uiCount = 6;
	ib.m_uiElementSize = 2;
	ib.m_usUsage = 1 | 2; // release the copy; index data is never dynamic
	CBufferData_METAL::CreateIndex(&ib);
	CBufferData_METAL* p = CBufferData_METAL::Of(ib.m_spData.Get());
	ASSERT_TRUE(p && p->IsIndexData());
	// Of the usage 1 | 2, the dynamic bit 2 is dropped for index data.
	EXPECT_EQ(1u, p->GetUsage());
	EXPECT_EQ(nullptr, p->GetGPUBuffer());
	UI16* pIndices = static_cast<UI16*>(CBufferData_METAL::LockIndex(&ib, 0, 6));
	ASSERT_TRUE(pIndices);
	for (UI16 i = 0; i < 6; ++i)
		pIndices[i] = UI16(i * 2);
	CBufferData_METAL::UnlockIndex(&ib);
	ASSERT_TRUE(p->GetGPUBuffer());
	EXPECT_EQ(nullptr, p->GetBytes());
	// Locks hand out the system copy, so without it there is nothing to lock.
	EXPECT_EQ(nullptr, CBufferData_METAL::LockIndex(&ib, 0, 1));
	const UI16* pBack = static_cast<const UI16*>(CBufferData_METAL::MapIndexRead(&ib, 2, 4));
	ASSERT_TRUE(pBack);
	// The mapping starts at index 2, so element 3 is index 5, written as 5 * 2.
	EXPECT_EQ(10, pBack[3]);
}

TEST_F(MetalBuffers, StreamFormatsOffsetsAndTheStreamMaskFollowTheVertexFormat) {
	// An expected 0 means no format: stream 5 is absent from format 0, and stream 8 yields none
	// even with every bit set.
	const struct {
		UI32 format;
		UI32 stream;
		UI16 metal;
	} cases[] = {
		{1, 0, MTLVertexFormatFloat3}, {2, 0, MTLVertexFormatInt2}, {3, 0, MTLVertexFormatFloat2},
		{0, 0, MTLVertexFormatInt3}, {0x40, 1, MTLVertexFormatInt1010102Normalized}, {0x20, 1, MTLVertexFormatFloat3},
		{0x10, 1, MTLVertexFormatInt3}, {0, 1, 0}, {0x100, 2, MTLVertexFormatUChar4Normalized},
		{2 << 12, 3, MTLVertexFormatFloat2}, {1 << 14, 4, MTLVertexFormatInt2}, {2 << 18, 6, MTLVertexFormatFloat2},
		{0, 5, 0}, {0xFFFFFFFF, 8, 0}, {0x100000, 10, MTLVertexFormatFloat3},
		{0x1000000, 10, MTLVertexFormatInt1010102Normalized}, {1 << 21, 11, MTLVertexFormatUChar4},
		{2 << 21, 11, MTLVertexFormatUChar4}, {0x800000, 11, 0}, {0x800000, 12, MTLVertexFormatUChar4Normalized},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.metal, CBufferData_METAL::StreamFormat(c.format, c.stream)) << c.format << " " << c.stream;

	// Position, packed normal, colour, float coordinates 0, blend indices and weights.
	SVertexBuffer vb;
	Make(vb, 1 | 0x40 | 0x100 | (2 << 12) | (1 << 21) | 0x800000, 4, 0);
	CBufferData_METAL* p = Data(vb);
	const UI32 streams[6] = {0, 1, 2, 3, 11, 12};
	const UI16 formats[6] = {30, 40, 9, 29, 3, 9};
	for (UI32 i = 0; i < 6; ++i) {
		EXPECT_EQ(formats[i], p->GetStream(streams[i]).usFormat) << streams[i];
		EXPECT_EQ(I16(vb.GetAttributeOffset(streams[i])), p->GetStream(streams[i]).sOffset) << streams[i];
	}
	EXPECT_EQ(-1, p->GetStream(4).sOffset);
	// Mask bits are not stream numbers: streams 0..3 take bits 0..3, but 11 and 12 take bits 8 and
	// 9.
	EXPECT_EQ(1u | 2 | 4 | 8 | 256 | 512, p->GetStreamMask());
	// Weights without a blend-index kind: stream 11 has no format.
	SVertexBuffer weights;
	Make(weights, 1 | 0x800000, 4, 0);
	EXPECT_EQ(0, Data(weights)->GetStream(11).usFormat);
}
