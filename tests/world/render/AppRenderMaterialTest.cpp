// The game's render materials in scene-graph streams: the scroll after each
// material's engine fields, the interval only from its content version, and
// the scroll copied only from another game material.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/render/RenderCall.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/render/AppRenderMaterial.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

// Saves a material array to memory through an object factory, loads it back and compares values
// and bytes, then drives the scroll with fixed times. Write and Read share the fixture's factory,
// so the magic and the registered classes agree on both sides. The scroll tests need no stream:
// Scrolling sets up a single flagged material, an update moves its offset, and SetupCall hands the
// offset to a render call. The continuous scroll reads its time from a globally set host, which
// has to exist before the update.
struct AppRenderMaterialTest : ::testing::Test {
	AppRenderMaterialTest() : m_Factory(0x1A2B3C4Du, 0x10049u, 0x10010u) {
		m_Factory.Register(&CAppRenderMaterialArray::s_Creator);
		m_Factory.Register(&CAppRenderMaterial::s_Creator);
	}
	std::vector<byte> Write(const CAppRenderMaterialArray& array, UI32 version) {
		CMemoryStream stream;
		CStreamWriter writer;
		writer.SetContext(&m_Factory);
		writer.Begin(&stream, m_Factory.GetMagic(), version);
		EXPECT_TRUE(m_Factory.WriteObject(&array, writer));
		writer.Detach();
		// Copied out, since the stream and its buffer end with this call.
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}
	TSmartPtr<CAppRenderMaterialArray> Read(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CSerializable> spObject(m_Factory.ReadFromStream(&stream));
		// A failed load and a root object of another class both end as null; the cast below relies
		// on this check.
		if (!spObject || !IsKindOf(spObject, &CAppRenderMaterialArray::s_ClassDesc))
			return nullptr;
		return TSmartPtr<CAppRenderMaterialArray>(static_cast<CAppRenderMaterialArray*>(spObject.Get()));
	}
	CObjectFactory m_Factory;
};

TEST_F(AppRenderMaterialTest, TheScrollFollowsEachMaterialAndTheIntervalItsVersion) {
	CAppRenderMaterialArray array;
	array.Allocate(2);
	array.GetAppMaterial(0)->m_afSpeed[0] = 0.25f;
	array.GetAppMaterial(0)->m_fInterval = 0.5f;
	array.GetAppMaterial(1)->m_uiShaderId = 0x54414D61;
	array.GetAppMaterial(1)->m_afSpeed[1] = -1.0f;
	// The first version is the last one without the interval and the second the first with it. At
	// 0x10038 the 0.5 is not stored and reads back as 0.
	for (UI32 version : {0x10038u, 0x10039u, 0x10049u}) {
		const std::vector<byte> bytes = Write(array, version);
		TSmartPtr<CAppRenderMaterialArray> spRead = Read(bytes);
		ASSERT_NE(spRead.Get(), nullptr) << std::hex << version;
		ASSERT_EQ(spRead->GetCount(), 2u);
		EXPECT_EQ(spRead->GetAppMaterial(0)->m_afSpeed[0], 0.25f);
		EXPECT_EQ(spRead->GetAppMaterial(0)->m_fInterval, version >= 0x10039 ? 0.5f : 0.0f) << std::hex << version;
		EXPECT_EQ(spRead->GetAppMaterial(1)->m_uiShaderId, 0x54414D61u);
		EXPECT_EQ(spRead->GetAppMaterial(1)->m_afSpeed[1], -1.0f);
		// This holds for 0x10038 too: the interval lost in reading is not written at that version.
		EXPECT_EQ(Write(*spRead, version), bytes) << std::hex << version;
	}
	// Cut anywhere, the array does not load.
	const std::vector<byte> bytes = Write(array, 0x10049);
	// Takes 1 to 15 bytes off the end, so the loss falls in the stream's tail.
	for (size_t cut = 1; cut < 16; ++cut)
		EXPECT_EQ(Read(std::vector<byte>(bytes.begin(), bytes.end() - cut)).Get(), nullptr) << cut;

	CAppRenderMaterial copy;
	EXPECT_EQ(copy.CopyFrom(array.GetAppMaterial(0)), 1);
	EXPECT_EQ(copy.m_fInterval, 0.5f);
	CRenderMaterial engine;
	engine.m_uiShaderId = 7;
	EXPECT_EQ(copy.CopyFrom(&engine), 1);
	EXPECT_EQ(copy.m_uiShaderId, 7u);
	// Still the 0.5 of the first copy: an engine material changes the shader id but leaves an
	// earlier scroll in place.
	EXPECT_EQ(copy.m_fInterval, 0.5f);
}

// A host whose clock the test sets.
struct CClockHost : IGameWorldAppHost {
	CClockHost() { SetGameWorldAppHost(this); }
	// Sets null, not the host before it, so two of these must not overlap.
	~CClockHost() override { SetGameWorldAppHost(nullptr); }
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 1; }
	void SetGfxDetailLevel(I32) override {}
	double GetClock() const override { return m_dClock; }
	double m_dClock = 0.0;
};

// Allocating again starts the offset and the timer at zero, which the tests rely on when they
// reuse an array. Take the returned reference anew after each call.
CAppRenderMaterial& Scrolling(CAppRenderMaterialArray& array, float u, float v, float interval) {
	array.Allocate(1);
	CAppRenderMaterial& m = *array.GetAppMaterial(0);
	m.m_usFlags = APP_MATERIAL_SCROLL;
	m.m_afSpeed[0] = u;
	m.m_afSpeed[1] = v;
	m.m_fInterval = interval;
	return m;
}

TEST(AppRenderMaterialScroll, SteppedMovesOneStepPerUpdateOnceAnIntervalIsGathered) {
	CAppRenderMaterialArray array;
	CAppRenderMaterial& m = Scrolling(array, 0.1f, 0.0f, 0.5f);
	// The timer gathers 0.3, then 0.6, which pays for a step and leaves 0.1, then 0.4, then 0.7,
	// which pays for the second. A step is the whole speed, not the speed times the interval.
	const float expected[4] = {0.0f, 0.1f, 0.1f, 0.2f};
	for (float e : expected) {
		array.UpdateMaterial(m, 0.3f);
		EXPECT_FLOAT_EQ(m.m_afOffset[0], e);
	}
	CAppRenderMaterial& once = Scrolling(array, 0.1f, 0.0f, 0.5f);
	// 1.2 holds two intervals, yet one update makes one step and keeps 0.7.
	array.UpdateMaterial(once, 1.2f);
	EXPECT_FLOAT_EQ(once.m_afOffset[0], 0.1f);
	// The 0.7 left over would pay for another step, so an update without positive time must leave
	// before the timer is looked at.
	for (float dt : {0.0f, -1.0f}) {
		array.UpdateMaterial(once, dt);
		EXPECT_FLOAT_EQ(once.m_afOffset[0], 0.1f);
		EXPECT_FLOAT_EQ(once.m_fTimer, 0.7f);
	}
	EXPECT_EQ(array.GetAppMaterial(1), nullptr);
}

TEST(AppRenderMaterialScroll, ContinuousFollowsTheClockFoldedWithinTwo) {
	CClockHost host;
	host.m_dClock = 10.0;
	CAppRenderMaterialArray array;
	const struct {
		// At clock 10 a speed of 0.25 gives 2.5, folded to 0.5, and the negative speed keeps its
		// sign. The interval of 0.0001 is small enough to count as none, so 0.1 gives 1.
		float fSpeed, fInterval, fOffset;
	} cases[] = {{0.25f, 0.0f, 0.5f}, {-0.25f, 0.0f, -0.5f}, {0.1f, 0.0001f, 1.0f}};
	for (const auto& c : cases) {
		CAppRenderMaterial& m = Scrolling(array, c.fSpeed, 0.0f, c.fInterval);
		array.Update(0.016f);
		EXPECT_FLOAT_EQ(m.m_afOffset[0], c.fOffset) << c.fSpeed;
	}
	// Without the flag nothing moves.
	CAppRenderMaterial& still = Scrolling(array, 0.25f, 0.0f, 0.0f);
	still.m_usFlags = 0;
	array.Update(0.016f);
	EXPECT_EQ(still.m_afOffset[0], 0.0f);
}

TEST(AppRenderMaterialScroll, TheCallCarriesTheOffsetOnlyWhileTheMaterialScrolls) {
	CAppRenderMaterialArray array;
	CAppRenderMaterial& m = Scrolling(array, 0.0f, 0.0f, 0.0f);
	m.m_afOffset[0] = 0.25f;
	m.m_afOffset[1] = -0.5f;
	SRenderCall call;
	ASSERT_EQ(array.SetupCall(call, m, nullptr), 1);
	EXPECT_TRUE(call.m_uiFlags & APP_CALL_SCROLLED);
	EXPECT_EQ(call.m_afTranslateUV[0], 0.25f);
	EXPECT_EQ(call.m_afTranslateUV[1], -0.5f);
	m.m_usFlags = 0;
	// The call still holds the first setup's offset and has the flag set, so both must be cleared,
	// not just left unset.
	call.m_uiFlags = APP_CALL_SCROLLED;
	ASSERT_EQ(array.SetupCall(call, m, nullptr), 1);
	EXPECT_FALSE(call.m_uiFlags & APP_CALL_SCROLLED);
	EXPECT_EQ(call.m_afTranslateUV[0], 0.0f);
	EXPECT_EQ(call.m_afTranslateUV[1], 0.0f);
}

} // namespace
} // namespace vorn
