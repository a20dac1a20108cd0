// The content's guard (data/db/actors.hxx) as a puppet on the content
// build's walker, on Mesa's headless EGL: moved at its walking speed for 120
// updates it plays the walk, its legs turning as the clip's curve says at
// every whole frame once the walk has faded in; the frame is held to
// tests/golden/world/puppet_walk.png within 2 per channel. The same puppet
// at scale 0.5 is drawn at half the height and its rows come back unit
// length. Both frames go to the build's gl_frames/ for a person.
#include "engine/core/io/FileDevice.h"
#include "engine/core/math/Quaternion.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/puppet/PuppetInputs.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

class CPuppetViewPlatform : public CGLTestPlatform {
public:
	CPuppetViewPlatform(UI32 w, UI32 h, const char* root) : CGLTestPlatform(w, h, root), m_iW(I32(w)), m_iH(I32(h)) {}
	I32 GetViewWidth() const override { return m_iW; }
	I32 GetViewHeight() const override { return m_iH; }
	I32 m_iW, m_iH;
};

// The walk's leg turn at a whole frame, as the model tool writes it: about
// x by 30 sin(2 pi i / 29) degrees, the right leg the other way.
Quatf WalkLeg(int frame, bool bLeft) {
	const double degrees = (bLeft ? 30.0 : -30.0) * std::sin(2.0 * 3.14159265358979323846 * frame / 29.0);
	const double half = degrees * 3.14159265358979323846 / 360.0;
	return Quatf(float(std::sin(half)), 0.0f, 0.0f, float(std::cos(half)));
}

Quatf LocalRotation(CSGObject* pNode) {
	const Matrix43& m = pNode->GetSpatial()->GetTransform();
	Matrix33f r;
	for (int row = 0; row < 3; ++row)
		r.SetRow(row, m.Row(row));
	return QuaternionFromMatrix33(r);
}

// Rows of the frame (bottom first) holding a pixel unlike the clear colour.
void FigureRows(const std::vector<unsigned char>& rgba, int w, int h, int& lowest, int& highest) {
	lowest = h;
	highest = -1;
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x) {
			const unsigned char* p = &rgba[size_t(y * w + x) * 4];
			if (std::abs(int(p[0]) - 140) + std::abs(int(p[1]) - 158) + std::abs(int(p[2]) - 178) > 12) {
				lowest = std::min(lowest, y);
				highest = std::max(highest, y);
			}
		}
}

} // namespace

TEST(PuppetWalkGLTest, TheGuardWalksAtItsPaceAndAHalfScaleGuardIsHalfAsTall) {
	VORN_REQUIRE_GL();
	const int w = 160, h = 160;
	const std::string content = std::string(VORN_FIXTURE_DIR) + "/../content";
	CPuppetViewPlatform platform(w, h, content.c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("shaders.bar", 0) && platform.GetFileDevice()->Mount("objects.bar", 0))
		<< "no content build in " << content;
	GetMathDevice()->Seed(7);

	static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
	SetDBKindRegistrations(s_apfn, 1);
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	spDb->GetRoot().Rename("SG");
	CGameCharacter::Register(spDb);
	RegisterPuppetInputType(*spDb);
	RegisterGameLocatorKinds(*spDb);
	RegisterGameObjectDef(*spDb);
	RegisterScenarioNodeKinds(*spDb);
	{
		CDBConsole console(spDb, 0);
		std::ifstream in(SourcePath("/data/db/actors.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		console.Execute(text.str().c_str());
	}
	const DBRef guard = spDb->GetRoot().ResolvePath("/game.actor.guard");
	CDBNode* pScene = guard.FindChild("scene").GetNode();
	ASSERT_TRUE(pScene && IsKindOf(pScene, &CDBResource::s_ClassDesc));

	CRenderGL3 device;
	CRenderGL3::Install(&device);
	{
		CResourceManager resources;
		TSmartPtr<CRefObject> spWalker = resources.LoadObject("models/samples/walker.qdc");
		ASSERT_TRUE(IsKindOf(spWalker, &CSGAnimation::s_ClassDesc));
		static_cast<CDBResource*>(pScene)->SetObject(static_cast<CSGAnimation*>(spWalker.Get()));

		// Without a world: no ragdoll, the animated body alone.
		TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(String());
		ASSERT_TRUE(spPuppet->ReadDefinition(guard, nullptr));
		CSGAnimation* pModel = spPuppet->GetModel();
		CSGObject* pLegL = SG::Find(pModel, "leg_l");
		CSGObject* pLegR = SG::Find(pModel, "leg_r");
		ASSERT_TRUE(pLegL && pLegR && pLegL->GetSpatial() && pLegR->GetSpatial());
		const I32 walk = pModel->FindAnimation("walk");
		CAnimationInstance* pWalk = pModel->GetInstance(walk);
		ASSERT_NE(pWalk, nullptr);

		// Side on, from the guard's right, the whole figure in view.
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(1.0f, 45.0f, 0.1f, 100.0f);
		spCamera->LookAtPoint(Vec3f(3.4f, 1.2f, 0.0f), Vec3f(0.0f, 0.95f, 0.0f));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		const auto draw = [&](const char* name) {
			device.BeginFrame();
			device.SetRenderTarget(nullptr, 1, 1);
			device.SetClearColor(Color4(1.0f, 0.55f, 0.62f, 0.7f));
			device.Clear(true, true);
			spCamera->Apply();
			pModel->SetFlags(pModel->GetFlags() | SG_FLAG_ALWAYS_IN_VIEW);
			pModel->UpdateTransformRoot(spCamera, SG_UPDATE_CLEAR_HIDDEN);
			SSGRenderContext context;
			spPuppet->Cull(spCamera, &context, nullptr);
			std::vector<unsigned char> frame = ReadPixels(0, 0, w, h);
			WritePNG(OutputPath(name), frame, w, h);
			return frame;
		};

		// Walking forward at the definition's walk pace; the model stays
		// put so the figure stays in view.
		const Real pace = guard.GetReal("walk_anim_vel", 0.0f);
		ASSERT_GT(pace, 0.0f);
		int checked = 0;
		bool bAligned = false;
		for (int i = 0; i < 120; ++i) {
			spPuppet->Move(Vec3f(0.0f, 0.0f, 1.0f), pace);
			spPuppet->Update(1.0f / 60);
			spPuppet->SetTransform(Matrix43::Identity());
			// Faded in: a walk blend at the walk's own mark, the clip at
			// its natural rate.
			if (spPuppet->m_fMoveBlend < 0.5f)
				continue;
			EXPECT_NEAR(spPuppet->m_fPlaybackSpeed, 1.0f, 1e-5f) << i;
			// The fade-in ran the clip fast, off its frames: put it on the
			// next one, from where every second update lands on a frame.
			if (!bAligned) {
				pModel->SetFrame(walk, Real(pWalk->m_iFrame + 1));
				bAligned = true;
				continue;
			}
			if (pWalk->m_fFraction > 1e-4f && pWalk->m_fFraction < 1.0f - 1e-4f)
				continue;
			const int frame = pWalk->m_iFrame + (pWalk->m_fFraction > 0.5f ? 1 : 0);
			for (bool bLeft : {true, false}) {
				const Quatf actual = LocalRotation(bLeft ? pLegL : pLegR);
				const Quatf expected = WalkLeg(frame, bLeft);
				const float sign = actual.w * expected.w + actual.x * expected.x >= 0.0f ? 1.0f : -1.0f;
				EXPECT_NEAR(actual.x, sign * expected.x, 1e-5f) << i << (bLeft ? " left" : " right");
				EXPECT_NEAR(actual.w, sign * expected.w, 1e-5f) << i << (bLeft ? " left" : " right");
			}
			++checked;
		}
		EXPECT_GE(checked, 20);
		const std::vector<unsigned char> walking = draw("puppet_walk.png");
		std::string why;
		EXPECT_TRUE(MatchesGolden("puppet_walk.png", walking, w, h, 2, &why, "world")) << why;

		// Half the scale: half the figure's height on the screen, the rows
		// unit length again after the cull.
		int lowest = 0, highest = 0;
		FigureRows(walking, w, h, lowest, highest);
		const int full = highest - lowest;
		spPuppet->m_fScale = 0.5f;
		spCamera->LookAtPoint(Vec3f(3.4f, 1.2f - 0.55f, 0.0f), Vec3f(0.0f, 0.95f - 0.55f, 0.0f));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		const std::vector<unsigned char> half = draw("puppet_walk_half.png");
		FigureRows(half, w, h, lowest, highest);
		EXPECT_GT(full, 40);
		EXPECT_NEAR(double(highest - lowest), full * 0.5, full * 0.08);
		for (int row = 0; row < 3; ++row)
			EXPECT_NEAR(pModel->GetTransform().Row(row).Length(), 1.0f, 1e-5f) << row;
	}
	CRenderGL3::Install(nullptr);
	CDBConsole::FreeLexicons();
}
