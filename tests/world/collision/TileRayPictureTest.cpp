// What a person sees of the game world's rays: the sample base camp's tile
// map (its stage, as the content build packs it) over the model tool's
// static collision, rays cast every 0.25 units over the yard straight down
// and at 45 degrees towards +x, the hit heights written as grey pictures
// (world_frames/basecamp_rays_down.png, basecamp_rays_45.png) and held to
// golden ones. From above the raised block and the ramp show (tall wall
// tops never answer a ray, the model's floor covers the pond); at 45
// degrees the tall wall stands as an endless wall and the hut's wall and
// the block cast their shadows.
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/collision/BasecampContent.h"

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/render/Render.h"
#include "game/world/collision/GameWorldCollision.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vorn;

namespace {

constexpr int kTileRayLow = -24;
constexpr int kTileRaySize = 48 * 4;

std::string TileRayStageText() {
	std::ifstream in(test::SourcePath("/data/bar/missions/data/exported/Basecamp/basecamp.hxx"));
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// Grey by height: 0 for a miss, 64 at height 0, 40 a unit.
unsigned char TileRayGrey(bool bHit, float y) {
	if (!bHit)
		return 0;
	const float g = 64.0f + 40.0f * y;
	return static_cast<unsigned char>(g < 1.0f ? 1.0f : (g > 255.0f ? 255.0f : g));
}

// One ray per pixel: the pixel's point on the ground at (x, 0, z) is where
// the ray would land on flat ground; rows run from the bottom (low z).
std::vector<unsigned char> TileRayPicture(CCollision& collision, const Vec3f& back, std::vector<float>* pHeights = nullptr) {
	std::vector<unsigned char> rgba(size_t(kTileRaySize) * kTileRaySize * 4, 255);
	for (int row = 0; row < kTileRaySize; ++row)
		for (int col = 0; col < kTileRaySize; ++col) {
			const Vec3f ground(kTileRayLow + (col + 0.5f) * 0.25f, 0.0f, kTileRayLow + (row + 0.5f) * 0.25f);
			SColRay ray;
			ray.m_vStart = ground + back;
			ray.m_vEnd = ground - back;
			ray.m_bTestRoad = 1;
			ray.m_bTestWalls = 1;
			const bool bHit = collision.RayCast(ray);
			const float y = ray.m_vStart.y + (ray.m_vEnd.y - ray.m_vStart.y) * ray.m_fFraction;
			if (pHeights)
				pHeights->push_back(bHit ? y : -100.0f);
			unsigned char* p = &rgba[(size_t(row) * kTileRaySize + col) * 4];
			p[0] = p[1] = p[2] = TileRayGrey(bHit, y);
		}
	return rgba;
}

float TileRayHeightAt(const std::vector<float>& heights, float x, float z) {
	const int col = int((x - kTileRayLow) * 4.0f), row = int((z - kTileRayLow) * 4.0f);
	return heights[size_t(row) * kTileRaySize + col];
}

} // namespace

TEST(TileRayPicture, TheBaseCampYardSeenByTheGameWorldsRays) {
	CRender device;
	CRender::Install(&device);
	RegisterCollisionSceneClasses();
	{
		const test::SBasecampContent basecamp = test::ReadBasecampContent();
		ASSERT_TRUE(basecamp.m_pStatic) << basecamp.m_strError;
		TSmartPtr<CDatabase> spDb = new CDatabase();
		{
			CDBConsole console(spDb, 0);
			console.Execute(TileRayStageText().c_str());
		}
		CDBConsole::FreeLexicons();
		const DBRef level = spDb->GetRoot().ResolvePath("game.mission");
		ASSERT_TRUE(level.IsValid());
		TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
		ASSERT_TRUE(spWorld->GetTileMap().Load(level));
		TSmartPtr<CGameWorldCollision> spCollision = MakeRef<CGameWorldCollision>(spWorld.Get());
		spCollision->SetStaticCollision(basecamp.m_pStatic);

		const std::filesystem::path frames = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "world_frames";
		std::filesystem::create_directories(frames);
		std::vector<float> down;
		const std::vector<unsigned char> rgbaDown = TileRayPicture(*spCollision, Vec3f(0, 10, 0), &down);
		test::WritePNG((frames / "basecamp_rays_down.png").string(), rgbaDown, kTileRaySize, kTileRaySize);
		std::string why;
		EXPECT_TRUE(test::MatchesGolden("basecamp_rays_down.png", rgbaDown, kTileRaySize, kTileRaySize, 0, &why, "world")) << why;
		std::vector<float> slant;
		const std::vector<unsigned char> rgba45 = TileRayPicture(*spCollision, Vec3f(-10, 10, 0), &slant);
		test::WritePNG((frames / "basecamp_rays_45.png").string(), rgba45, kTileRaySize, kTileRaySize);
		EXPECT_TRUE(test::MatchesGolden("basecamp_rays_45.png", rgba45, kTileRaySize, kTileRaySize, 0, &why, "world")) << why;

		// What the pictures show, in numbers: the yard at 0, the raised
		// block's top at 2, the ramp halfway up; the model's floor at 0 lies
		// nearer than the pond's water below it; the tall wall stops the
		// slanted rays far above its top.
		EXPECT_NEAR(TileRayHeightAt(down, 0.6f, 0.6f), 0.0f, 1e-4f);
		EXPECT_NEAR(TileRayHeightAt(down, -14.6f, -14.6f), 2.0f, 1e-4f);
		EXPECT_NEAR(TileRayHeightAt(down, 17.6f, 15.6f), 0.0f, 1e-4f);
		EXPECT_NEAR(TileRayHeightAt(down, 10.1f, 0.1f), 1.5f, 0.2f);
		EXPECT_GT(TileRayHeightAt(slant, -12.1f, 10.1f), 3.5f);
	}
	CRender::Install(nullptr);
}
