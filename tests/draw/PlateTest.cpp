// Draw plates read from files the atlas tool wrote: header checks, box sizes
// and texture coordinates, the flatbox, duplicate names, turned boxes, the
// texture request's flags, truncated files, folders of images and plate
// nodes that share or name each other.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/draw/DBDrawPlate.h"
#include "engine/draw/DrawPlate.h"
#include "engine/platform/Platform.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <filesystem>

using namespace vorn;
using namespace vorn::test;

namespace {

// Keeps the lines the platform is asked to log.
class CLoggingPlatform : public CPlatform {
public:
	using CPlatform::CPlatform;
	// Stores the formatted line and does not pass it on to the base class; the buffer keeps at
	// most 511 characters of it.
	void LogMessagev(const char* format, va_list args) override {
		char text[512];
		std::vsnprintf(text, sizeof(text), format, args);
		m_Lines.push_back(text);
	}
	std::vector<std::string> m_Lines;
};

class PlateTest : public ::testing::Test {
protected:
	PlateTest() : m_Platform(AtlasFixtureDir().c_str(), m_Roots.Documents().c_str()) {}

	bool LoadFile(CDrawPlate& plate, const char* path, CGenboxCollection* pC, UI32 flags = 0) {
		return plate.LoadPlateFile(&m_Source, String(path), String("atlas.png"), flags, pC);
	}
	// Creates the node under the root and sets its two strings; nothing is loaded until
	// LoadResources is called. The node stays in m_db when the returned reference is dropped,
	// which the ring test relies on for ring_b.
	DBRef Plate(const char* type, const char* name, const char* url, const char* texture = "") {
		DBRef node = m_db.GetRoot().CreateChild(type, name);
		node.SetString("url", url);
		node.SetString("texture", texture);
		return node;
	}

	// Order matters here: m_Platform is built from m_Roots.Documents(), so m_Roots has to come
	// first and, as members are destroyed in reverse, outlives it.
	CTempRoots m_Roots;
	CLoggingPlatform m_Platform;
	CRecordingTextureSource m_Source;
	CDatabase m_db;
};

} // namespace

TEST_F(PlateTest, HeaderVersionsMarkerAndBoxCountAreChecked) {
	const struct {
		const char* path;
		bool ok;
	} cases[] = {{"v2.plate", false}, {"v3.plate", true},      {"v4.plate", true},       {"v5.plate", false},
				 {"legacy.plate", true}, {"marker0.plate", false}, {"toomany.plate", false}, {"missing.plate", false}};
	for (const auto& c : cases) {
		// Each case gets a fresh collection, since a name already held keeps its first box and the
		// count of 4 would no longer speak for this file.
		CGenboxCollection collection;
		TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
		EXPECT_EQ(LoadFile(*spPlate, c.path, &collection), c.ok) << c.path;
		// The name is set even when the file is refused or missing.
		EXPECT_EQ(spPlate->GetName(), String(c.path)) << c.path;
		if (c.ok) {
			EXPECT_EQ(collection.GetCount(), 4u) << c.path;
			EXPECT_EQ(spPlate->GetWidth(), 512);
			EXPECT_EQ(spPlate->GetHeight(), 256);
		}
	}
}

TEST_F(PlateTest, BoxesGetPixelSizesUVsFlagsAndTheFlatboxStaysWithThePlate) {
	CGenboxCollection c;
	TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
	ASSERT_TRUE(LoadFile(*spPlate, "v4.plate", &c));
	TSmartPtr<SGenbox> half = c.Find("half");
	ASSERT_TRUE(half);
	// The texture is 512 x 256, so a u width of 0.5 gives 256 pixels, and a height of 64 is a
	// quarter of 256.
	EXPECT_EQ(half->m_uiWidth, 256);
	EXPECT_EQ(half->m_uiHeight, 64);
	EXPECT_FLOAT_EQ(half->m_fUWidth, 0.5f);
	EXPECT_FLOAT_EQ(half->m_fDrawWidth, 256.0f);
	EXPECT_EQ(half->m_pPlate, spPlate.Get());
	TSmartPtr<SGenbox> arrow = c.Find("arrow");
	ASSERT_TRUE(arrow);
	EXPECT_EQ(arrow->m_uiFlags, 0x10u);
	EXPECT_FLOAT_EQ(arrow->m_fU, 32.0f / 512.0f);
	TSmartPtr<SGenbox> turned = c.Find("turned");
	ASSERT_TRUE(turned);
	EXPECT_EQ(turned->GetWidth(), 64u);
	EXPECT_EQ(turned->GetHeight(), 32u);
	// The collection does not know the flatbox, which is reached through its plate. That keeps it
	// out of the rule that the first box of a name wins, and out of the box count.
	EXPECT_EQ(c.Find("flatbox"), nullptr);
	ASSERT_NE(spPlate->GetFlatbox(), nullptr);
	EXPECT_EQ(spPlate->GetFlatbox()->m_uiWidth, 4);
	EXPECT_EQ(c.GetPlateCount(), 1u);
}

TEST_F(PlateTest, SizesOutsideTheTextureStayWithinSixteenBits) {
	CGenboxCollection c;
	TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
	ASSERT_TRUE(LoadFile(*spPlate, "extreme.plate", &c));
	TSmartPtr<SGenbox> box = c.Find("neg");
	ASSERT_TRUE(box);
	EXPECT_EQ(box->m_uiWidth, 0);
	EXPECT_EQ(box->m_uiHeight, 65535);
	// The fraction has 16 bits after the point: 0x8000 / 65536 is one half, and half of 512 is
	// 256. The result of the next call would not fit 16 bits and is held at 65535.
	EXPECT_EQ(CDrawPlate::FractionToPixels(0x8000, 512), 256);
	EXPECT_EQ(CDrawPlate::FractionToPixels(0x7FFFFFFF, 0xFFFFFFFFu), 65535);
}

TEST_F(PlateTest, TheFirstBoxOfANameStaysAcrossPlates) {
	CGenboxCollection c;
	TSmartPtr<CDrawPlate> first(new CDrawPlate()), second(new CDrawPlate());
	ASSERT_TRUE(LoadFile(*first, "v4.plate", &c));
	ASSERT_TRUE(LoadFile(*second, "second.plate", &c));
	EXPECT_EQ(c.Find("icon")->m_pPlate, first.Get());
	EXPECT_EQ(c.Find("other")->m_pPlate, second.Get());
	EXPECT_EQ(c.GetPlateCount(), 2u);
}

TEST_F(PlateTest, TheTextureIsRequestedWithTheHeaderAndLoadFlags) {
	const struct {
		const char* path;
		UI32 loadFlags;
		UI32 expected;
	} cases[] = {{"v4.plate", 0, 0x27}, {"flags.plate", 0, 0x23 | 0x8 | 0x10}, {"v4.plate", 0x41, 0x27 | 0x40 | 0x400}};
	// Load flag 0x40 passes through unchanged while 0x1 shows up as 0x400, so 0x41 on v4.plate
	// adds 0x440 to its 0x27. The recorded calls are cleared first so that each load must account
	// for exactly one request.
	for (const auto& c : cases) {
		m_Source.m_Calls.clear();
		CGenboxCollection collection;
		TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
		ASSERT_TRUE(LoadFile(*spPlate, c.path, &collection, c.loadFlags));
		ASSERT_EQ(m_Source.m_Calls.size(), 1u);
		EXPECT_EQ(m_Source.m_Calls[0].path, "atlas.png");
		EXPECT_EQ(m_Source.m_Calls[0].flags, c.expected) << c.path;
		EXPECT_NE(spPlate->GetTexture(), nullptr);
	}
}

TEST_F(PlateTest, AFileCutAtEveryOffsetFailsAndKeepsTheBoxesReadSoFar) {
	const std::string whole = CTempRoots::Read(AtlasFixtureDir() + "/v4.plate");
	ASSERT_FALSE(whole.empty());
	// This platform's first folder is the temporary one, so "cut.plate" is read from where the
	// loop writes it.
	CPlatform platform(m_Roots.Base().c_str(), m_Roots.Documents().c_str());
	UI32 lastCount = 0;
	// The cuts run from an empty file to one byte short of the whole. The box count may not drop
	// as the cut moves on, because boxes read before it stay in the collection even though the
	// load fails.
	for (size_t n = 0; n < whole.size(); ++n) {
		CTempRoots::Write(m_Roots.Base() + "/cut.plate", whole.substr(0, n));
		CGenboxCollection c;
		TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
		EXPECT_FALSE(spPlate->LoadPlateFile(&m_Source, String("cut.plate"), String("t.png"), 0, &c)) << n;
		EXPECT_GE(c.GetCount(), lastCount);
		// The plate itself joins the collection only when its file loads in full.
		EXPECT_EQ(c.GetPlateCount(), 0u);
		lastCount = c.GetCount();
	}
	EXPECT_EQ(lastCount, 3u); // every box before the last record (the flatbox is the plate's own)
}

TEST_F(PlateTest, ASingleImagePlateIsOneBoxOfTheTexturesSize) {
	CGenboxCollection c;
	TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
	// No plate file is involved: the box is named after the image without folder or extension,
	// while the plate keeps "star.png". The size, 16 x 8, is the texture's, and the box covers its
	// full width.
	ASSERT_TRUE(spPlate->LoadImage(&m_Source, String("ui/icons/star.png"), 0x1, &c));
	EXPECT_EQ(m_Source.m_Calls.back().flags, 0x27u | 0x400u);
	TSmartPtr<SGenbox> star = c.Find("star");
	ASSERT_TRUE(star);
	EXPECT_EQ(star->GetWidth(), 16u);
	EXPECT_EQ(star->GetHeight(), 8u);
	EXPECT_FLOAT_EQ(star->m_fUWidth, 1.0f);
	EXPECT_EQ(spPlate->GetName(), String("star.png"));
	EXPECT_EQ(spPlate->GetWidth(), 16);
}

TEST_F(PlateTest, AnAtlasKeepsItsBoxesToItself) {
	TSmartPtr<CGenboxCollection> spDefault(new CGenboxCollection());
	// LoadResources is given no collection, so the plate node's boxes go to the default one. The
	// default is set back to null at the end, before spDefault goes out of scope.
	SetDefaultGenboxCollection(spDefault.Get());
	const DBRef atlas = Plate("atlas", "font", "file:testfont.plate", "testfont.png");
	const DBRef plate = Plate("plate", "ui", "file:v4.plate", "atlas.png");
	EXPECT_TRUE(atlas.LoadResources(&m_Source, 0));
	EXPECT_TRUE(plate.LoadResources(&m_Source, 0));
	CRefObject* pAtlas = atlas.GetResource();
	// GetResource gives a plain CRefObject pointer, so its kind is checked before the static_cast
	// below.
	ASSERT_TRUE(pAtlas && IsKindOf(pAtlas, &CTextureAtlas::s_ClassDesc));
	CGenboxCollection* pOwn = static_cast<CTextureAtlas*>(pAtlas)->GetGenboxCollection();
	EXPECT_EQ(pOwn->GetCount(), 16u); // the test font's boxes
	EXPECT_EQ(pOwn->GetPlateCount(), 0u);
	EXPECT_EQ(spDefault->GetCount(), 4u);
	EXPECT_EQ(spDefault->GetPlateCount(), 1u);
	SetDefaultGenboxCollection(nullptr);
}

// The device lists loose files in the documents folder and archive entries.
TEST_F(PlateTest, FolderUrlsLoadOnePlatePerImage) {
	std::filesystem::copy(AtlasFixtureDir() + "/ui", m_Roots.Documents() + "/ui",
						  std::filesystem::copy_options::recursive);
	TSmartPtr<CGenboxCollection> spDefault(new CGenboxCollection());
	SetDefaultGenboxCollection(spDefault.Get());
	// With no texture string, each file in the folder becomes a plate, three here, and the node's
	// own resource is the plate added last.
	const DBRef all = Plate("plate", "all", "file:ui/icons/");
	EXPECT_TRUE(all.LoadResources(&m_Source, 0));
	EXPECT_TRUE(spDefault->Find("star"));
	EXPECT_TRUE(spDefault->Find("heart"));
	EXPECT_TRUE(spDefault->Find("readme")); // the recording source makes a texture of any file
	ASSERT_EQ(spDefault->GetPlateCount(), 3u);
	CRefObject* pLast = all.GetResource();
	EXPECT_EQ(spDefault->GetPlate(2), pLast);

	m_Source.m_Calls.clear();
	// For a folder the texture string works as a file pattern, and the closing slash of the url
	// may be left out. The call count is checked as well because the loop over the calls would
	// pass on an empty list.
	const DBRef png = Plate("plate", "png", "file:ui/icons", "*.png");
	EXPECT_TRUE(png.LoadResources(&m_Source, 0));
	for (const auto& call : m_Source.m_Calls)
		EXPECT_NE(call.path.find(".png"), std::string::npos) << call.path;
	EXPECT_EQ(m_Source.m_Calls.size(), 2u);
	SetDefaultGenboxCollection(nullptr);
}

TEST_F(PlateTest, ShortUrlsFailLinksShareAndRingsEnd) {
	TSmartPtr<CGenboxCollection> spDefault(new CGenboxCollection());
	SetDefaultGenboxCollection(spDefault.Get());
	EXPECT_FALSE(Plate("plate", "short", "file:").LoadResources(&m_Source, 0));
	EXPECT_FALSE(Plate("plate", "outside", "file:../atlas/v4.plate", "t.png").LoadResources(&m_Source, 0));
	EXPECT_FALSE(Plate("plate", "absolute", "file:/etc/", "*.png").LoadResources(&m_Source, 0));
	const DBRef source = Plate("plate", "source", "file:v4.plate", "atlas.png");
	const DBRef shared = Plate("plate", "shared", "/source");
	// Loading the link is enough: source was not loaded by itself, yet afterwards both nodes give
	// the same resource.
	EXPECT_TRUE(shared.LoadResources(&m_Source, 0));
	EXPECT_NE(shared.GetResource(), nullptr);
	EXPECT_EQ(shared.GetResource(), source.GetResource());
	const DBRef a = Plate("plate", "ring_a", "/ring_b");
	Plate("plate", "ring_b", "/ring_a");
	// ring_a leads to ring_b and back again, so the load has to notice the circle, return false
	// and leave no resource.
	EXPECT_FALSE(a.LoadResources(&m_Source, 0));
	EXPECT_EQ(a.GetResource(), nullptr);
	SetDefaultGenboxCollection(nullptr);
}

// Every start-up loads its plates: the log, which a player's run prints,
// stays for what went wrong.
TEST_F(PlateTest, LoadingPlateNodesWritesNothingToTheLog) {
	DBRef node = Plate("plate", "loading", "file:v4.plate", "ui/loading.png");
	ASSERT_TRUE(node.LoadResources(&m_Source, 0));
	// A missing file is reported by the return value alone and must add no line to the log either.
	EXPECT_FALSE(Plate("plate", "missing", "file:missing.plate", "x.png").LoadResources(&m_Source, 0));
	// The message is built only when the check fails, so m_Lines[0] is not touched while the list
	// is empty.
	EXPECT_TRUE(m_Platform.m_Lines.empty()) << m_Platform.m_Lines[0];
}
