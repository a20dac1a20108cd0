// Scene files through the resource manager's factory: a file of every landed
// class read field for field and written back byte for byte, legacy and
// older streams, refused headers, the limits of groups and curves with what
// a load that met one keeps and says, and cut files.
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/SGResources.h"
#include "engine/scene/objects/SGUtil.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Reads in binary mode, so no newline translation can alter the bytes that are later compared. A
// file that does not open gives an empty vector and no failure here; only the caller's own
// expectations can show it.
std::vector<byte> StreamFixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/scene/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps what the platform's log is told.
class CLogPlatform : public CPlatform {
public:
	explicit CLogPlatform(const CTempRoots& roots) : CPlatform(roots.Bundle().c_str(), roots.Documents().c_str()) {}
	// Adds one entry per call, so a test can compare the whole list and catch a repeated message
	// as well as a wrong one. vsnprintf cuts a message at 511 characters.
	void LogMessagev(const char* format, va_list args) override {
		char line[512];
		vsnprintf(line, sizeof(line), format, args);
		m_aLines.push_back(line);
	}
	std::vector<std::string> m_aLines;
};

class SGStreamTest : public ::testing::Test {
protected:
	SGStreamTest() : m_Platform(m_Roots), m_Manager(nullptr) {}

	// The nesting counter is static and shared by every load, so it must be back at 0 after each
	// one, including loads that fail partway. A count left over would bring the next file closer
	// to the nesting limit.
	TSmartPtr<CSGObject> Load(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CSerializable> spObject = m_Manager.ReadStream(&stream);
		EXPECT_EQ(CSGGroup::ms_iRecursionCounter, 0);
		// The class is checked before the cast because the factory can return any serializable.
		// Something that is not a scene object comes back as null, just like a failed load.
		return IsKindOf(spObject, &CSGObject::s_ClassDesc) ? static_cast<CSGObject*>(spObject.Get()) : nullptr;
	}
	TSmartPtr<CSGObject> Load(const std::string& name) { return Load(StreamFixture(name)); }

	// The bytes are copied out because the memory stream, and the data it points to, end with this
	// call.
	std::vector<byte> Write(const CSGObject* pObject) {
		CMemoryStream stream;
		EXPECT_TRUE(m_Manager.GetObjectFactory().WriteToStream(pObject, &stream));
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}

	// Looks the node up by name and checks its class before casting. It uses EXPECT because
	// gtest's ASSERT macros need a function returning void; a mismatch is recorded with the name
	// and null is returned, so callers assert on the result before they use it.
	template <class T> T* Child(CSGObject* pRoot, const char* name) {
		CSGObject* p = SG::Find(pRoot, name);
		EXPECT_TRUE(IsKindOf(p, &T::s_ClassDesc)) << name;
		return IsKindOf(p, &T::s_ClassDesc) ? static_cast<T*>(p) : nullptr;
	}

	// Members are built in this order: the platform takes its paths from the roots, so m_Roots
	// must stay first. Destruction runs the other way, so the manager goes while the platform is
	// still there.
	CTempRoots m_Roots;
	CLogPlatform m_Platform;
	CResourceManager m_Manager;
};

} // namespace

TEST_F(SGStreamTest, ASceneOfEveryClassLoadsFieldForFieldAndWritesBackTheSameBytes) {
	const std::vector<byte> bytes = StreamFixture("scene_newest.qdc");
	TSmartPtr<CSGObject> spRoot = Load(bytes);
	ASSERT_TRUE(spRoot);
	ASSERT_TRUE(IsKindOf(spRoot, &CSGGroup::s_ClassDesc));
	EXPECT_EQ(static_cast<CSGGroup*>(spRoot.Get())->GetChildCount(), 10u);

	CSGGroup* pSwitch = Child<CSGGroup>(spRoot, "switch");
	ASSERT_TRUE(pSwitch);
	EXPECT_EQ(pSwitch->GetActiveChild(), 2);
	EXPECT_EQ(pSwitch->GetChildCount(), 5u);

	CSGNode* pAnimated = Child<CSGNode>(spRoot, "animated");
	ASSERT_TRUE(pAnimated && pAnimated->GetAnimator());
	// The animator must point back at the very node that was loaded with it, not merely at one
	// with equal fields.
	EXPECT_EQ(pAnimated->GetAnimator()->GetTarget(), pAnimated);
	EXPECT_EQ(pAnimated->m_Local.m_Sphere.m_fRadius, 2.0f);
	EXPECT_EQ(pAnimated->m_Box.m_vCentre, Vec3f(0, 1, 0));
	EXPECT_EQ(pAnimated->m_Box.m_vExtent, Vec3f(1, 2, 1));
	EXPECT_EQ(pAnimated->GetTransform().Row(3), Vec3f(5, 0, 0));
	EXPECT_TRUE(pAnimated->IsDirty());
	CSGNode* pStill = Child<CSGNode>(spRoot, "still");
	ASSERT_TRUE(pStill);
	EXPECT_EQ(pStill->GetAnimator(), nullptr);
	EXPECT_TRUE(pStill->IsHidden());

	CSGLight* pLamp = Child<CSGLight>(spRoot, "lamp");
	ASSERT_TRUE(pLamp);
	EXPECT_EQ(pLamp->m_uiId, 1u);
	EXPECT_EQ(pLamp->m_uiValue, 9u);
	EXPECT_EQ(pLamp->m_aColors[0], Color4(1.0f, 0.5f, 0.25f, 0.0f));
	EXPECT_EQ(pLamp->m_fReal1, 2.0f);
	EXPECT_TRUE(pLamp->m_bFlag);
	EXPECT_EQ(pLamp->m_fReal3, 50.0f);
	EXPECT_EQ(pLamp->m_uiExtra, 4u);

	CSGMeta* pMarker = Child<CSGMeta>(spRoot, "marker");
	ASSERT_TRUE(pMarker);
	EXPECT_EQ(pMarker->GetInt("count", 0), 3);
	EXPECT_EQ(pMarker->GetReal("speed", 0.0f), 1.5f);
	EXPECT_EQ(pMarker->GetTypeName(), String("spawn"));
	EXPECT_EQ(Child<CSGMetaRef>(spRoot, "ref")->m_strReference, String("crate"));
	CSGText* pLabel = Child<CSGText>(spRoot, "label");
	ASSERT_TRUE(pLabel);
	EXPECT_EQ(pLabel->m_strText, String("hello"));
	EXPECT_EQ(pLabel->m_uiValue, 7u);
	EXPECT_EQ(pLabel->GetLayerMask(), 0x6u);
	EXPECT_TRUE(Child<CSGCollision>(spRoot, "collider")->m_spCollision);

	CSGCurve* pPath = Child<CSGCurve>(spRoot, "path");
	ASSERT_TRUE(pPath);
	EXPECT_TRUE(pPath->m_bClosed);
	ASSERT_EQ(pPath->m_aSegments.GetCount(), 3u);
	// Each row is the running end, the segment's own length and the inverse of that length. The
	// third segment is 8 long: it ends at 10 + 8 = 18 and its inverse is 1/8 = 0.125. The last end
	// is also the length of the whole curve.
	const float segments[3][3] = {{5, 5, 0.2f}, {10, 5, 0.2f}, {18, 8, 0.125f}};
	for (int i = 0; i < 3; ++i) {
		EXPECT_FLOAT_EQ(pPath->m_aSegments[i].m_fEnd, segments[i][0]);
		EXPECT_FLOAT_EQ(pPath->m_aSegments[i].m_fLength, segments[i][1]);
		EXPECT_FLOAT_EQ(pPath->m_aSegments[i].m_fInverse, segments[i][2]);
	}
	EXPECT_FLOAT_EQ(pPath->m_fLength, 18.0f);
	ASSERT_EQ(pPath->m_aPointLists.GetCount(), 1u);
	EXPECT_EQ(pPath->m_aPointLists[0]->m_aPoints.GetCount(), 2u);
	EXPECT_EQ(pPath->m_aPointLists[0]->m_fSecond, 2.0f);

	CSGCamera* pCamera = Child<CSGCamera>(spRoot, "cam");
	ASSERT_TRUE(pCamera);
	EXPECT_EQ(pCamera->GetFlags(), 0xF003Fu);
	EXPECT_EQ(pCamera->GetAspect(), 1.5f);
	EXPECT_EQ(pCamera->GetFar(), 100.0f);

	// Any field that was read wrongly, dropped or written in another order shows up here, even if
	// no check above names it.
	EXPECT_EQ(Write(spRoot), bytes);
	// A clone writes the same bytes, but for the animator it does not copy.
	std::vector<byte> cloned = bytes;
	// The copy into a string is only for its text search; the patch itself goes into the byte
	// vector.
	const std::string text(cloned.begin(), cloned.end());
	const size_t at = text.find("ANIM");
	ASSERT_NE(at, std::string::npos);
	// Both tags are four bytes, so the overwrite moves nothing after it and the sizes stored in
	// the stream still hold. Only the first "ANIM" is replaced.
	std::copy_n("#RES", 4, cloned.begin() + long(at));
	EXPECT_EQ(Write(SG::Clone(spRoot)), cloned);
	// Loading, writing and cloning a complete scene must all pass without a single log line.
	EXPECT_TRUE(m_Platform.m_aLines.empty());
}

TEST_F(SGStreamTest, OlderStreamsReadWithTheFieldsTheyHad) {
	// No container header: reals in 16.16, no active child, parameters,
	// billboard byte or layer mask; every flag bit set gives only the hidden one.
	TSmartPtr<CSGObject> spRoot = Load("scene_legacy.qdc");
	ASSERT_TRUE(spRoot);
	EXPECT_EQ(static_cast<CSGGroup*>(spRoot.Get())->GetActiveChild(), -1);
	CSGSpatial* pLeaf = Child<CSGSpatial>(spRoot, "s");
	ASSERT_TRUE(pLeaf);
	// In 16.16 the value is stored times 65536, so 1.5 is 98304 in the file. Read as a float's
	// bits it would give a quite different number.
	EXPECT_EQ(pLeaf->m_Local.m_Sphere.m_fRadius, 1.5f);
	EXPECT_EQ(pLeaf->m_uiBillboard, 0u);
	EXPECT_EQ(pLeaf->GetParamCount(), 0u);
	EXPECT_EQ(pLeaf->GetFlags(), SG_FLAG_HIDDEN);

	// Before the object's parameter block a marker carries its own.
	TSmartPtr<CSGObject> spMarker = Load("scene_meta_10023.qdc");
	ASSERT_TRUE(spMarker);
	EXPECT_EQ(spMarker->GetTypeName(), String("door"));

	EXPECT_FALSE(Load("scene_bad_magic.qdc"));
	EXPECT_FALSE(Load("scene_bad_version.qdc"));
}

TEST_F(SGStreamTest, LimitsStopALoadAndItIsSaidOnce) {
	// The files sit on both sides of each limit. Whether a file loads and whether something is
	// logged are separate results: 258 nested groups load with a message, while the curve file
	// fails without one.
	const struct {
		const char* file;
		bool loads;
		const char* line; // empty: nothing said
	} cases[] = {
		{"scene_5000_children.qdc", true, ""},
		{"scene_5001_children.qdc", false, "CSGGroup::Read: nChildren > MAX_CHILDREN"},
		{"scene_257_nested.qdc", true, ""},
		{"scene_258_nested.qdc", true, "CSGGroup::Read: ms_iRecursionCounter > SGGROUP_MAX_RECURSION"},
		{"scene_curve_15001.qdc", false, ""},
		{"scene_cut_last.qdc", true, ""},
		{"scene_cut_middle.qdc", false, ""},
		{"scene_light_cut.qdc", false, ""},
	};
	for (const auto& c : cases) {
		// All cases share one platform, so a message left from the previous file would otherwise
		// count against this one.
		m_Platform.m_aLines.clear();
		TSmartPtr<CSGObject> spRoot = Load(c.file);
		EXPECT_EQ(bool(spRoot), c.loads) << c.file;
		// An empty text becomes an empty list, not a list holding one empty string. Comparing
		// whole lists then proves that the message came exactly once, or not at all.
		const std::vector<std::string> said = *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{};
		EXPECT_EQ(m_Platform.m_aLines, said) << c.file;
	}
	// 258 levels: the innermost group is dropped, the 257 around it stay.
	TSmartPtr<CSGObject> spDeep = Load("scene_258_nested.qdc");
	int depth = 0;
	// Follows the first child down and counts groups. The class check comes before the cast, and
	// the walk stops at the first child that is null or not a group.
	for (CSGObject* p = spDeep; p && IsKindOf(p, &CSGGroup::s_ClassDesc); ++depth)
		p = static_cast<CSGGroup*>(p)->GetChild(0);
	EXPECT_EQ(depth, 257);
	// The cut last child leaves the two before it.
	TSmartPtr<CSGObject> spCut = Load("scene_cut_last.qdc");
	ASSERT_TRUE(spCut);
	EXPECT_EQ(static_cast<CSGGroup*>(spCut.Get())->GetChildCount(), 2u);
}

TEST_F(SGStreamTest, AGroupOverTheLimitSetsTheReadersError) {
	const std::vector<byte> bytes = StreamFixture("scene_5001_children.qdc");
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	// The reader is driven by hand here because ReadStream keeps its reader to itself, and the
	// error flag can only be asked of the reader.
	ASSERT_TRUE(reader.Begin(&stream, false));
	// Must be set before the first object is read: a class's Read reaches the factory, and through
	// it the resource manager, by way of this context.
	reader.SetContext(&m_Manager.GetObjectFactory());
	EXPECT_EQ(m_Manager.GetObjectFactory().ReadObject(reader), nullptr);
	EXPECT_TRUE(reader.HasError());
	CSGGroup::TakeReadError();
}

TEST_F(SGStreamTest, ASceneCutAnywhereLoadsWhatItCanAndNothingBreaks) {
	const std::vector<byte> bytes = StreamFixture("scene_newest.qdc");
	// Runs from an empty stream to one that lacks only its last byte; the complete file belongs to
	// the first test.
	for (size_t cut = 0; cut < bytes.size(); ++cut) {
		TSmartPtr<CSGObject> spRoot = Load(std::vector<byte>(bytes.begin(), bytes.begin() + cut));
		// Null is a valid outcome for a cut file. What matters is that anything returned can be
		// used.
		if (!spRoot)
			continue;
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		// Updating, culling, cloning and printing visit the partly filled tree, so a pointer or
		// count left half read would be met here.
		spRoot->Update(0.1f);
		if (IsKindOf(spRoot, &CSGGroup::s_ClassDesc))
			static_cast<CSGGroup*>(spRoot.Get())->UpdateAndCull(spCamera, nullptr);
		SG::DebugPrint(SG::Clone(spRoot), nullptr, true, true, 0);
		const std::vector<byte> once = Write(spRoot);
		// The output cannot be compared with the cut input, as the missing parts are gone. Instead
		// it must be stable: what was written once, loaded and written again, gives the same
		// bytes.
		EXPECT_EQ(Write(Load(once)), once) << "cut at " << cut;
	}
}

namespace {

// A class of the stream that notes the texture folder it was read in.
class CFolderProbe : public CSGObject {
	VORN_DECLARE_SERIALIZABLE(CFolderProbe)
public:
	// Goes from the reader to the factory and from there to the resource manager. The cast is
	// unchecked, so this class can only be read through a resource manager's factory that has a
	// texture manager. The folder is noted during the read, as it is off the stack once the load
	// returns.
	bool Read(CStreamReader& reader) override {
		CResourceManager* pManager = static_cast<CResourceManager*>(reader.GetContext()->GetContext());
		s_Seen = pManager->GetTextureManager()->GetTopFolder();
		return CSGObject::Read(reader);
	}
	static String s_Seen;
};
// The tag must match the "PROB" bytes in the test's file; the factory picks the class by it.
VORN_DEFINE_SERIALIZABLE(CFolderProbe, CSGObject, FourCC("PROB"), 0, 0, "CFolderProbe");
String CFolderProbe::s_Seen;

class CProgressLog : public IProgressCallback {
public:
	void ReportProgress(Real progress) override { m_aValues.push_back(progress); }
	std::vector<Real> m_aValues;
};

} // namespace

TEST_F(SGStreamTest, AFileIsReadWithItsFolderOnTheTextureStackAndTheStackIsRestored) {
	CTextureManager textures;
	CResourceManager manager(&textures);
	// The probe is no part of the engine's own classes, so this manager has to learn it before the
	// load.
	manager.GetObjectFactory().Register(&CFolderProbe::s_Creator);
	std::filesystem::create_directories(m_Roots.Bundle() + "/models/a");
	const char probe[] = {0x04, 0x5D, 0x2A, 0x6C, 0, 0, 1, 0, 0x4D, 0x3C, 0x2B, 0x1A, 0x49, 0, 1, 0, 'P', 'R', 'O', 'B',
		16, 0, 0, 0, 2, 0, 'p', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
	// Plain files: the bundle inflates those named ".qdc".
	for (const char* file : {"/models/a/probe.sg", "/models/a/refused.sg"}) {
		std::ofstream out(m_Roots.Bundle() + file, std::ios::binary);
		// The refused file keeps 10 of the 40 bytes and so ends inside the 16-byte header. The
		// output stream closes at the end of each pass, which puts the bytes on disk before they
		// are loaded.
		out.write(probe, sizeof(probe) - (std::string(file).find("refused") != std::string::npos ? 30 : 0));
	}
	// The field is static, so it is emptied first; the folder found later can then only come from
	// this load.
	CFolderProbe::s_Seen = String();
	TSmartPtr<CRefObject> spObject = manager.LoadObject("models/a/probe.sg");
	EXPECT_TRUE(spObject);
	EXPECT_EQ(CFolderProbe::s_Seen, String("models/a"));
	EXPECT_EQ(manager.GetTextureManager()->GetTopFolder(), String());
	EXPECT_FALSE(manager.LoadObject("models/a/refused.sg"));
	// The failing path has to take its folder off the stack too, or later textures would be looked
	// up in the wrong place.
	EXPECT_EQ(manager.GetTextureManager()->GetTopFolder(), String());
}

TEST_F(SGStreamTest, NestedObjectsReportHowFarTheStreamWasRead) {
	CProgressLog progress;
	m_Manager.SetProgressCallback(&progress);
	// Under a kilobyte: 1.0 after each object.
	const std::vector<byte> small = StreamFixture("scene_meta_10023.qdc");
	ASSERT_LT(small.size(), 1024u);
	{
		CConstBufferStream stream(small.data(), UI32(small.size()));
		CStreamReader reader;
		ASSERT_TRUE(reader.Begin(&stream, false));
		reader.SetContext(&m_Manager.GetObjectFactory());
		TSmartPtr<CSerializable> spRoot(m_Manager.ReadObject(reader));
		EXPECT_EQ(progress.m_aValues, std::vector<Real>{1.0f});
	}
	// Whole kilobytes of a 10,240-byte stream, read up to byte 5,200.
	std::vector<byte> big(10240, 0);
	std::copy(small.begin(), small.begin() + 16, big.begin());
	const byte chunk[] = {'S', 'G', 'O', 'B', 16, 0, 0, 0, 2, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
	// The record's 24 bytes start at 5,176 so that they end at exactly 5,200. That is 5 whole
	// kilobytes of 10, hence 0.5; unrounded bytes would give about 0.508.
	const size_t at = 5200 - sizeof(chunk);
	std::copy(chunk, chunk + sizeof(chunk), big.begin() + long(at));
	CConstBufferStream stream(big.data(), UI32(big.size()));
	CStreamReader reader;
	ASSERT_TRUE(reader.Begin(&stream, false));
	reader.SetContext(&m_Manager.GetObjectFactory());
	// Begin has already consumed the 16-byte header, so the skip is 5,160 bytes and lands on the
	// record's tag.
	ASSERT_TRUE(reader.Skip(UI32(at - 16)));
	progress.m_aValues.clear();
	TSmartPtr<CSerializable> spObject(m_Manager.ReadObject(reader));
	EXPECT_EQ(progress.m_aValues, std::vector<Real>{0.5f});
	// The manager belongs to the fixture and outlives the local progress log, so the pointer is
	// removed before it dangles.
	m_Manager.SetProgressCallback(nullptr);
}

TEST_F(SGStreamTest, ASpatialRecordNeedsTheResourceManagersFactory) {
	// Same magic, versions and scene classes as the manager's factory. What differs is that no
	// resource manager stands behind it, so neither the header nor an unknown class can explain
	// the refusal.
	CObjectFactory plain(CResourceManager::SCENE_MAGIC, CResourceManager::SCENE_HIGHEST_VERSION,
		CResourceManager::SCENE_LOWEST_VERSION);
	RegisterSceneClasses(plain);
	const std::vector<byte> bytes = StreamFixture("scene_meta_10023.qdc");
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	EXPECT_EQ(plain.ReadFromStream(&stream), nullptr);
	// The first stream has already been read from, so the second attempt needs its own. Its
	// success proves that the bytes themselves are good.
	CConstBufferStream again(bytes.data(), UI32(bytes.size()));
	EXPECT_TRUE(m_Manager.ReadStream(&again));
}
