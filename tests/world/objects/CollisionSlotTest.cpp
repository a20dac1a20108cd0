// Collision slot blobs of game object definitions on a tile map: the two
// fixture blobs (versions 256 and 512, tests/tools/make_fixtures.py)
// stamped at four headings, cleared and marked, against a golden table of
// every cell they touch; owners, wall heights,
// floors, cut records and blobs that are not to be read; the definition
// kinds, their labels, links and footprints.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "game/world/objects/CollisionSlots.h"
#include "game/world/objects/GameObjectDef.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

struct SSlotRecord {
	I32 lx, lz;
	UI32 a, b;
	I16 c, d, e, f;
};

// A blob of the records; cut drops that many bytes off the end.
std::vector<byte> SlotBlobBytes(UI32 magic, UI32 version, const std::vector<SSlotRecord>& records, UI32 cut = 0) {
	CMemoryStream stream;
	CStreamWriter writer;
	writer.Begin(&stream, magic, version);
	for (const SSlotRecord& r : records) {
		const UI32 key = UI32(r.lx + 0x7FFF) | (UI32(r.lz + 0x7FFF) << 16);
		byte rec[20];
		const UI32 words[3] = {key, r.a, r.b};
		for (UI32 w = 0; w < 3; ++w)
			for (UI32 i = 0; i < 4; ++i)
				rec[w * 4 + i] = byte(words[w] >> (8 * i));
		const I16 halves[4] = {r.c, r.d, r.e, r.f};
		for (UI32 h = 0; h < 4; ++h) {
			rec[12 + h * 2] = byte(UI16(halves[h]));
			rec[13 + h * 2] = byte(UI16(halves[h]) >> 8);
		}
		writer.Write(rec, version > 256 ? 20 : 18);
	}
	std::vector<byte> bytes(stream.GetSize());
	stream.Seek(0, SEEK_ORIGIN_START);
	stream.Read(bytes.data(), UI32(bytes.size()));
	bytes.resize(bytes.size() - cut);
	return bytes;
}

// A fixture blob (collision/slot_v256.coll, slot_v512.coll): a 2 x 2 block
// with walls on its far sides, one tall wall, one floor and a low rim the
// marking leaves out.
std::vector<byte> FixtureBlob(const char* name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/collision/" + name, std::ios::binary);
	return std::vector<byte>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct CollisionSlot : ::testing::Test {
	CollisionSlot() : spDb(new CDatabase()) {
		RegisterGameObjectDef(*spDb);
		def = spDb->GetRoot().CreateChild("game_obj_def", "crate");
	}

	void SetBlob(const char* key, const std::vector<byte>& bytes) {
		DBRef blob = def.CreateChild("blob", key);
		ASSERT_TRUE(blob.IsValid());
		CMemoryStream* pStream = blob.GetNode()->GetRawData();
		pStream->Seek(0, SEEK_ORIGIN_START);
		pStream->Write(bytes.data(), UI32(bytes.size()));
	}
	CDBGameObjectDef& Def() { return *static_cast<CDBGameObjectDef*>(def.GetNode()); }

	// Every cell in the 9 x 9 square around the origin that is not blank:
	// flags, heights (x 256), bytes and owners (0 none, 1 the object, 2
	// another).
	std::string Table(CTileMap& map, const CRefObject* pOwner) {
		std::string out;
		for (I32 z = -4; z <= 4; ++z) {
			for (I32 x = -4; x <= 4; ++x) {
				const STileCell& c = map.FindCell(tilemap::KeyOffset(kOrigin, x, z));
				if (!c.m_uiFlags && !c.m_iFloorHeight && !c.m_iBlockHeight && !c.m_aiEdgeHeight[0] &&
					!c.m_aiEdgeHeight[1] && !c.m_uiFloorSurface && !c.m_uiBlockSurface && !c.m_auiEdgeSurface[0] &&
					!c.m_auiEdgeSurface[1] && !c.m_pObject.Get() && !c.m_apEdgeObject[0].Get() &&
					!c.m_apEdgeObject[1].Get())
					continue;
				auto Owner = [pOwner](const CRefObject* p) { return p ? (p == pOwner ? 1 : 2) : 0; };
				char line[200];
				std::snprintf(line, sizeof(line),
					"(%d,%d) flags %05x floor %d block %d wz %d wx %d bytes %u %u %u %u owners %d %d %d\n", x, z,
					unsigned(c.m_uiFlags), c.m_iFloorHeight, c.m_iBlockHeight, c.m_aiEdgeHeight[0],
					c.m_aiEdgeHeight[1], c.m_uiFloorSurface, c.m_uiBlockSurface, c.m_auiEdgeSurface[0],
					c.m_auiEdgeSurface[1], Owner(c.m_pObject.Get()), Owner(c.m_apEdgeObject[0].Get()),
					Owner(c.m_apEdgeObject[1].Get()));
				out += line;
			}
		}
		return out;
	}

	static SCollisionPlacement Heading(I32 quarter) {
		static const I32 kDirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
		SCollisionPlacement place;
		place.uiOrigin = kOrigin;
		place.dx = kDirs[quarter][0];
		place.dz = kDirs[quarter][1];
		return place;
	}

	static constexpr CellKey kOrigin = (0x7FFF + 20) | ((0x7FFF + 30) << 16);
	TSmartPtr<CDatabase> spDb;
	DBRef def;
};

} // namespace

TEST_F(CollisionSlot, StampsClearsAndMarksAtEveryHeadingAsTheGoldenTable) {
	const std::vector<byte> v256 = FixtureBlob("slot_v256.coll");
	const std::vector<byte> v512 = FixtureBlob("slot_v512.coll");
	ASSERT_EQ(v256.size(), 106u);
	ASSERT_EQ(v512.size(), 116u);
	SetBlob("coll0", v256);
	SetBlob("coll1", v512);
	TSmartPtr<CRefObject> spOwner(new CRefObject());
	std::string actual;
	for (I32 slot = 0; slot < 2; ++slot) {
		for (I32 quarter = 0; quarter < 4; ++quarter) {
			CTileMap map;
			const SCollisionPlacement place = Heading(quarter);
			char head[64];
			std::snprintf(head, sizeof(head), "== version %d, %d degrees\n", slot ? 512 : 256, quarter * 90);
			actual += head;
			EXPECT_TRUE(Def().ApplyCollision(slot, place, map, spOwner, 0.0f));
			actual += "-- stamped\n" + Table(map, spOwner);
			Def().MarkCollisionCells(slot, place, map, spOwner, 0x1000, 0x2000, 0x4000);
			actual += "-- marked\n" + Table(map, spOwner);
			Def().ClearCollision(slot, place, map, spOwner);
			actual += "-- cleared\n" + Table(map, spOwner);
		}
	}
	const std::string goldenPath = std::string(VORN_SOURCE_DIR) + "/tests/golden/world/collision_slots.txt";
	std::ifstream in(goldenPath, std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (actual != golden) {
		std::ofstream("collision_slots_actual.txt", std::ios::binary) << actual;
		if (std::getenv("VORN_UPDATE_GOLDEN"))
			std::ofstream(goldenPath, std::ios::binary) << actual;
	}
	EXPECT_EQ(actual, golden) << "actual table: collision_slots_actual.txt in the test's folder";
}

TEST_F(CollisionSlot, WallsFloorsAndOwnersFollowTheRecords) {
	SetBlob("coll0", SlotBlobBytes(collslot::MAGIC, 512,
		{{0, 0, 0x100 | 0x200 | 0x10000, 0x00330201, 256, 512, 0, 300}}));
	SetBlob("coll1", SlotBlobBytes(collslot::MAGIC, 256, {{0, 0, 0x10000, 0x7, 0, 0, 0, 0}}));
	TSmartPtr<CRefObject> spA(new CRefObject());
	TSmartPtr<CRefObject> spB(new CRefObject());
	CTileMap map;
	const SCollisionPlacement place = Heading(0);

	// The tall wall flag reaches the map as 1000 above the height.
	ASSERT_TRUE(Def().ApplyCollision(0, place, map, spA, 0.0f));
	const STileCell& cell = map.FindCell(kOrigin);
	EXPECT_EQ(cell.m_aiEdgeHeight[0], 512);
	EXPECT_TRUE(cell.m_uiFlags & tilemap::FLAG_TALL_WALL_Z);
	EXPECT_EQ(cell.m_auiEdgeSurface[0], 0x33);
	EXPECT_EQ(cell.m_iFloorHeight, 300);
	EXPECT_TRUE(cell.m_uiFlags & tilemap::FLAG_FOOTPRINT_FLOOR);

	// A living owner keeps its cell part and wall from another object; no
	// owner takes them over.
	CTileMap shared;
	ASSERT_TRUE(Def().ApplyCollision(0, place, shared, spB, 0.0f));
	Def().ApplyCollision(0, place, shared, spA, 0.0f);
	EXPECT_EQ(shared.FindCell(kOrigin).m_pObject.Get(), spB.Get());
	EXPECT_EQ(shared.GetEdgeObject(kOrigin, 0, 1), spB.Get());
	Def().ApplyCollision(0, place, shared, nullptr, 0.0f);
	EXPECT_EQ(shared.FindCell(kOrigin).m_pObject.Get(), nullptr);
	// Once the owner is gone, anyone may stamp there.
	Def().ApplyCollision(0, place, shared, spB, 0.0f);
	spB = nullptr;
	Def().ApplyCollision(0, place, shared, spA, 0.0f);
	EXPECT_EQ(shared.FindCell(kOrigin).m_pObject.Get(), spA.Get());

	// Version 256 has no floor height: the floor is the offset alone.
	CTileMap low;
	EXPECT_TRUE(Def().ApplyCollision(1, place, low, spA, 1.5f));
	EXPECT_EQ(low.FindCell(kOrigin).m_iFloorHeight, 384);
	EXPECT_EQ(low.FindCell(kOrigin).m_uiFloorSurface, 7);
}

TEST_F(CollisionSlot, BlobsThatAreNotToBeReadChangeNothingAndACutStopsTheRest) {
	const std::vector<SSlotRecord> two = {{0, 0, 0x100, 0, 256, 0, 0, 0}, {1, 0, 0x100, 0, 256, 0, 0, 0}};
	const struct {
		UI32 magic;
		UI32 version;
	} kRefused[] = {{0xB10BDA7B, 512}, {collslot::MAGIC, 255}, {collslot::MAGIC, 513}};
	TSmartPtr<CRefObject> spOwner(new CRefObject());
	for (const auto& c : kRefused) {
		SCOPED_TRACE(c.version);
		def.RemoveChild("coll0");
		SetBlob("coll0", SlotBlobBytes(c.magic, c.version, two));
		CTileMap map;
		EXPECT_FALSE(Def().ApplyCollision(0, Heading(0), map, spOwner, 0.0f));
		EXPECT_EQ(map.GetChunkCount(), 0u);
	}
	// A node that is no blob, and a missing slot.
	def.RemoveChild("coll0");
	def.GetOrCreateChild("coll0");
	CTileMap none;
	EXPECT_FALSE(Def().ApplyCollision(0, Heading(0), none, spOwner, 0.0f));
	EXPECT_FALSE(Def().ApplyCollision(2, Heading(0), none, spOwner, 0.0f));

	// The last record cut short: false, the first stays stamped.
	def.RemoveChild("coll0");
	SetBlob("coll0", SlotBlobBytes(collslot::MAGIC, 512, two, 3));
	CTileMap cut;
	EXPECT_FALSE(Def().ApplyCollision(0, Heading(0), cut, spOwner, 0.0f));
	EXPECT_EQ(cut.FindCell(kOrigin).m_iBlockHeight, 256);
	EXPECT_EQ(cut.FindCell(tilemap::KeyOffset(kOrigin, 1, 0)).m_iBlockHeight, 0);
}

TEST_F(CollisionSlot, DefinitionKindsLabelsLinksAndFootprints) {
	// The door's type is its own before any data, and data overrides it.
	DBRef door = spDb->GetRoot().CreateChild("game_objdoor_def", "gate");
	EXPECT_EQ(door.GetString("type", EmptyString()), String("game_objdoor"));
	door.SetString("type", "game_obj");
	EXPECT_EQ(door.GetString("type", EmptyString()), String("game_obj"));
	EXPECT_EQ(spDb->GetRoot().CreateChild("game_obj_map_def", "marker").GetString("type", EmptyString()),
		String("game_obj_map"));
	CDBGameObjectDef& gate = *static_cast<CDBGameObjectDef*>(door.GetNode());

	EXPECT_EQ(Def().GetCollisionSlotCount(), 3);
	EXPECT_EQ(gate.GetCollisionSlotCount(), 2);
	EXPECT_EQ(Def().GetCollisionKey(2), String("coll2"));
	EXPECT_EQ(Def().GetCollisionLabel(5), String("COLLISION"));
	EXPECT_EQ(Def().GetCollisionLabel(2), String("DORMANT (inactive)"));
	EXPECT_EQ(gate.GetCollisionLabel(0), String("CLOSED"));
	EXPECT_EQ(gate.GetCollisionLabel(1), String("OPEN"));
	EXPECT_EQ(gate.GetCollisionHelp(1),
		String("This collision is used when the object is broken.\nUse collision tool to paint OBSTACLE collision."));

	// Two characters are no effect, three a path.
	def.GetOrCreateChild("ab");
	def.GetOrCreateChild("abc");
	def.SetString("object_fx", "ab");
	EXPECT_FALSE(Def().GetLinkedNode(GAME_OBJECT_FX_OBJECT));
	def.SetString("object_fx", "abc");
	EXPECT_EQ(Def().GetLinkedNode(GAME_OBJECT_FX_OBJECT).GetName(), String("abc"));

	// "ext" (2, 1, 3) turned a quarter covers 3 x 2 cells from the smaller
	// corners.
	def.SetVec3("ext", Vec3f(2.0f, 1.0f, 3.0f));
	Matrix43 turned = Matrix43::Identity();
	turned.SetRow(0, Vec3f(0.0f, 0.0f, 1.0f));
	turned.SetRow(2, Vec3f(-1.0f, 0.0f, 0.0f));
	turned.SetRow(3, Vec3f(10.5f, 0.0f, 20.5f));
	I32 x = 0, z = 0, w = 0, d = 0;
	Def().GetFootprint(turned, x, z, w, d);
	EXPECT_EQ(x, 8);
	EXPECT_EQ(z, 20);
	EXPECT_EQ(w, 3);
	EXPECT_EQ(d, 2);
}
