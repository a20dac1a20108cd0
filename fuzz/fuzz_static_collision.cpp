// Static collision records from untrusted bytes. The first byte picks the
// content version among the format's thresholds (bit 7: a legacy stream of
// 16.16 reals); the rest is read by the stream form, then by the raw form.
// A failed read must leave the collision empty; after a successful one a
// gather over the occupied cells and the distance to every collected
// triangle must stay inside the tables (ASan watches).
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/world/collision/StaticCollision.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace vorn;

const UI32 s_aVersions[] = {0x10020, 0x10021, 0x10022, 0x10026, 0x10035, 0x10036, 0x10047, 0x10048, 0x10049};

void CheckEmpty(const CStaticCollision& c) {
	if (c.GetCellCount() || c.GetIndexCount() || c.GetCells() || c.GetIndices() || c.GetTriangles() ||
		c.GetConvexes().GetCount() || c.GetBodies().GetCount() || c.HasWrap())
		std::abort();
}

void Query(CStaticCollision& c) {
	const Vec3f lo = c.GetOccupiedMin(), hi = c.GetOccupiedMax();
	UI64 cells = 1;
	for (int i = 0; i < 3; ++i) {
		const float a = i == 0 ? lo.x : (i == 1 ? lo.y : lo.z);
		const float b = i == 0 ? hi.x : (i == 1 ? hi.y : hi.z);
		cells *= UI64(c.CellIndex(i, b)) - c.CellIndex(i, a) + 1;
	}
	std::vector<Vec3f> points;
	float radius = 0.0f;
	if (cells <= 4096 && c.GetCellCount() > 0) {
		// The whole occupied box in one gather.
		const Vec3f mid = (lo + hi) * 0.5f;
		points.push_back(mid);
		radius = (hi - lo).Length() * 0.5f;
	} else {
		// Too wide to walk: each loaded cell on its own.
		for (UI32 i = 0; i < c.GetCellCount() && i < 256; ++i)
			points.push_back(c.CellCenter(c.GetCells()[i].m_uiKey));
	}
	for (const Vec3f& p : points) {
		for (int primary = 0; primary < 2; ++primary)
			for (int secondary = 0; secondary < 2; ++secondary) {
				c.GatherTriangles(p, primary != 0, secondary != 0, radius);
				if (c.GetScratchCount() > CStaticCollision::SCRATCH_SIZE)
					std::abort();
				for (UI32 k = 0; k < c.GetScratchCount(); ++k) {
					const CTriangle& t = c.GetTriangles()->Get(c.GetScratch()[k]);
					volatile float d = t.Distance(p);
					(void)d;
					if (t.m_uiClassFlags & CTriangle::CLASS_VISITED)
						std::abort();
				}
			}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	using namespace vorn;
	if (size < 1 || size > 0x100000)
		return 0;
	static CRender s_Device;
	CRender::Install(&s_Device);
	RegisterCollisionSceneClasses();
	static CResourceManager s_Resources(nullptr);
	static CStdLog s_Quiet;
	CStaticCollision::SetLog(&s_Quiet);

	const bool bLegacy = (data[0] & 0x80) != 0;
	const UI32 version = s_aVersions[(data[0] & 0x7F) % (sizeof(s_aVersions) / sizeof(s_aVersions[0]))];
	std::vector<uint8_t> bytes;
	const UI32 header[4] = {STREAM_SIGNATURE, STREAM_CONTAINER_VERSION, 0x1A2B3C4D, version};
	const uint8_t* pHeader = reinterpret_cast<const uint8_t*>(header) + (bLegacy ? 8 : 0);
	bytes.insert(bytes.end(), pHeader, reinterpret_cast<const uint8_t*>(header) + sizeof(header));
	bytes.insert(bytes.end(), data + 1, data + size);

	CStaticCollision collision;
	{
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		reader.SetContext(&s_Resources.GetObjectFactory());
		if (!reader.Begin(&stream, false))
			return 0;
		if (collision.Read(reader)) {
			Query(collision);
			CMemoryStream out;
			CStreamWriter writer;
			writer.SetStream(&out);
			writer.SetContext(&s_Resources.GetObjectFactory());
			collision.Write(writer);
		} else {
			CheckEmpty(collision);
		}
	}
	{
		CConstBufferStream stream(data + 1, UI32(size - 1));
		CStreamReader reader;
		reader.Begin(&stream, true);
		if (collision.ReadRaw(reader)) {
			Query(collision);
			CMemoryStream out;
			CStreamWriter writer;
			writer.SetStream(&out);
			collision.WriteRaw(writer);
		} else {
			CheckEmpty(collision);
		}
	}
	CStaticCollision::SetLog(nullptr);
	return 0;
}
