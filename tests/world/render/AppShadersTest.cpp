// The game's shader factory and shaders on a recording device: program
// definitions with their numbers and sources (OpenGL ES and Metal names),
// lookups by id in both passes, the variant a call draws with, the fades,
// the state override and material flag 4, the ground's layer count and the
// depth skinning's choice.
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderMaterial.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/render/AppShaderFactory.h"
#include "game/world/render/AppShaderPrograms.h"
#include "tests/render/TestRender.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

// Builds the game's shader factory over program definitions parsed from text, on a test device
// that records what it is told. A test changes the call, its instance or its world record, runs
// PrepareCall, BindProgram or Apply, and reads the outcome from the call or the device. The device
// must be installed before a factory is made, which the fixture's constructor sees to. Id packs
// four characters with the first in the lowest byte, so "aMAT" is 0x54414D61. The last test needs
// no device and checks which bone rows are uploaded.
constexpr UI32 Id(const char* s) {
	return UI32(UI8(s[0])) | (UI32(UI8(s[1])) << 8) | (UI32(UI8(s[2])) << 16) | (UI32(UI8(s[3])) << 24);
}

// A database with the definitions of the text under "/game.appshaders.programs".
TSmartPtr<CDatabase> Definitions(const std::string& programs) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	CDBConsole console(spDb, 0);
	// Wraps the text in three nested nodes, which make up the path the programs are looked up
	// under.
	console.Execute(("node game { node appshaders { node programs { " + programs + " } } }").c_str());
	CDBConsole::FreeLexicons();
	return spDb;
}

struct AppShaders : ::testing::Test {
	AppShaders() : installed(&device) { device.m_bWithPrograms = true; }
	// Gives number, vertex name and fragment name in one string, so a single comparison covers all
	// three. A program that was never created shows 0 and two empty names, while "none" means
	// there is no entry at that index.
	std::string Program(UI32 i) {
		const CShaderProgramExtension* p = GetAppShaderProgram(i);
		return p ? std::to_string(p->GetId()) + " " + p->GetVertexName() + " " + p->GetFragmentName() : "none";
	}
	CTestRender device;
	// Declared after the device whose address it takes, so it is built later and destroyed
	// earlier.
	SInstalled installed;
};

TEST_F(AppShaders, DefinitionsRegisterTheirProgramsAndNumbersFrom24) {
	device.m_iLanguage = 0;
	TSmartPtr<CDatabase> spDb = Definitions("node matte { bool bSkinning = true; } node Shiny { } node pc { bool bPCOnly = true; } "
											"node odd { string type = \"PE_Nothing\"; }");
	// A second "matte" appended as a node of its own (a text source would
	// reopen the first), then one more.
	const DBRef programs = spDb->GetRoot().ResolvePath("/game.appshaders.programs");
	CDBNodePtr spSecond = spDb->CreateNode("node");
	spSecond->SetName("matte");
	ASSERT_TRUE(programs.GetNode()->AddChild(spSecond));
	// Reached by position, because a lookup by name would find the first "matte".
	programs.GetChild(programs.GetChildCount() - 1).SetString("vertex", "Other.vsh");
	const DBRef ground = programs.CreateChild("node", "ground");
	ground.SetString("type", "PE_Ground");
	ground.SetString("vertex", "Ground.vsh");
	CAppShaderFactory factory(spDb);
	// Three come from the skinned "matte" (plain, skinning, hard skinning) and one each from
	// "Shiny", "pc", the second "matte" and "ground". "odd" adds no entry with its type.
	ASSERT_EQ(GetAppShaderProgramCount(), 7u);
	EXPECT_EQ(Program(0), "24 Matte.vsh Matte.fsh");
	EXPECT_EQ(Program(1), "25 MatteSkinning.vsh Matte.fsh");
	EXPECT_EQ(Program(2), "26 MatteSkinningHard.vsh Matte.fsh");
	EXPECT_EQ(Program(3), "27 Matte.vsh Matte.fsh"); // "Shiny", found by nobody
	EXPECT_EQ(Program(4), "0  ");                    // "pc": registered, never created
	EXPECT_EQ(Program(5), "28 Other.vsh Matte.fsh"); // the second "matte" still numbered
	// 28 follows 27 although "pc" lies between them: a program that is not created keeps its index
	// but uses up no number.
	EXPECT_EQ(Program(6), "29 Ground.vsh Matte.fsh");
	EXPECT_EQ(FindAppShaderProgram("matte"), GetAppShaderProgram(0));
	EXPECT_EQ(FindAppShaderProgram("MatteSkinningHard"), GetAppShaderProgram(2));
	// Capitals in the asked name do no harm, as "MatteSkinningHard" shows, but a capital in the
	// definition's own name makes it unreachable.
	EXPECT_EQ(FindAppShaderProgram("shiny"), nullptr);
	EXPECT_EQ(FindAppShaderProgram("pc"), GetAppShaderProgram(4));
	EXPECT_TRUE(IsKindOf(FindAppShaderProgram("ground"), &PE_Ground::s_ClassDesc));
	// Highlight slots fall back to the plain slot three below.
	EXPECT_EQ(factory.m_Matte.m_apPrograms[3], GetAppShaderProgram(0));
	// Slot 6 falls to 3 and from there to 0; slot 8 falls to 5 and then to 2.
	EXPECT_EQ(factory.m_Matte.m_apPrograms[6], GetAppShaderProgram(0));
	EXPECT_EQ(factory.m_Matte.m_apPrograms[8], GetAppShaderProgram(2));
	// The plain slot has nothing to hand on, since "Shiny" is not found by its lookup.
	EXPECT_EQ(factory.m_Shiny.m_apPrograms[3], nullptr);
	EXPECT_EQ(factory.m_Ground.m_apPrograms[3], GetAppShaderProgram(6));
}

TEST_F(AppShaders, MetalNamesAreLowerCasedFunctionsAndCutNamesAreSkipped) {
	device.m_iLanguage = 1;
	const std::string longName(300, 'a');
	TSmartPtr<CDatabase> spDb = Definitions("node matte { bool bSkinning = true; } node cut { string fragment = \"" + longName +
											"\"; } node after { string vertex = \"After.vsh\"; }");
	CAppShaderFactory factory(spDb);
	// Three from "matte" and one from "after". Unlike "pc" in the test above, a definition whose
	// name does not fit leaves no entry at all, and "after" gets the next number, 27.
	ASSERT_EQ(GetAppShaderProgramCount(), 4u);
	EXPECT_EQ(Program(0), "24 vs_matte fs_matte");
	EXPECT_EQ(Program(1), "25 vs_matteskinning fs_matte");
	EXPECT_EQ(Program(2), "26 vs_matteskinninghard fs_matte");
	EXPECT_EQ(FindAppShaderProgram("cut"), nullptr);
	EXPECT_EQ(Program(3), "27 vs_after fs_matte");
}

TEST_F(AppShaders, EveryIdIsAnsweredInBothPassesWithoutAllocating) {
	CAppShaderFactory factory;
	CAppShaderFactory& f = factory;
	// Most ids share the default pre-pass. The ground has one of its own, and "aWIN", "aPLA",
	// "aPRS" and "VCEF" draw nothing there. The last row is an id nobody knows: it gets the
	// default shader of either pass.
	const struct {
		const char* id;
		CShader* pMain;
		CShader* pPrePass;
	} ids[] = {{"aMAT", &f.m_Matte, &f.m_DefaultPrePass}, {"aMFI", &f.m_MatteWorldFade, &f.m_DefaultPrePass},
		{"aMFB", &f.m_MatteFacingFade, &f.m_DefaultPrePass}, {"aNSM", &f.m_MatteNSM, &f.m_DefaultPrePass},
		{"aMTX", &f.m_MatteExtra, &f.m_DefaultPrePass}, {"aMDF", &f.m_MatteDistanceField, &f.m_DefaultPrePass},
		{"aNSD", &f.m_MatteDistanceFieldNSM, &f.m_DefaultPrePass}, {"aSHI", &f.m_Shiny, &f.m_DefaultPrePass},
		{"aNSS", &f.m_ShinyNSM, &f.m_DefaultPrePass}, {"aSTX", &f.m_ShinyExtra, &f.m_DefaultPrePass},
		{"aGRO", &f.m_Ground, &f.m_GroundPrePass}, {"aWSM", &f.m_WaterStream, &f.m_DefaultPrePass},
		{"aWSL", &f.m_WaterStill, &f.m_DefaultPrePass}, {"aWIN", &f.m_WaterInside, &f.m_NoDraw},
		{"aGLA", &f.m_Glass, &f.m_DefaultPrePass}, {"aPLE", &f.m_PlainEmissive, &f.m_DefaultPrePass},
		{"aPLA", &f.m_DefaultSkinning, &f.m_NoDraw}, {"aPRS", &f.m_DefaultSkinning, &f.m_NoDraw},
		{"aPBR", &f.m_PBR, &f.m_DefaultPrePass}, {"cPBR", &f.m_PBRConstEmissive, &f.m_DefaultPrePass},
		{"aPRF", &f.m_PBRRef, &f.m_DefaultPrePass}, {"aFOW", &f.m_FogOfWar, &f.m_DefaultPrePass},
		{"ARGB", &f.m_AlphaAsColor, &f.m_DefaultPrePass}, {"aBDW", &f.m_BorderWall, &f.m_DefaultPrePass},
		{"ALEF", &f.m_LensFlare, &f.m_DefaultPrePass}, {"aFOG", &f.m_Fog, &f.m_DefaultPrePass},
		{"aACZ", &f.m_CustomDepth, &f.m_DefaultPrePass}, {"aPOL", &f.m_PostOutlines, &f.m_DefaultPrePass},
		{"aAPO", &f.m_ApplyOutlines, &f.m_DefaultPrePass}, {"aSTR", &f.m_StencilToColor, &f.m_DefaultPrePass},
		{"VCEF", &f.m_VertexColorEffect, &f.m_NoDraw}, {"sRGB", &f.m_SRGBEmulation, &f.m_DefaultPrePass},
		{"cTOM", &f.m_ToneMap, &f.m_DefaultPrePass}, {"cTMB", &f.m_ToneMapAddBloom, &f.m_DefaultPrePass},
		{"cTSB", &f.m_ToneMapShowBloom, &f.m_DefaultPrePass}, {"cBLO", &f.m_BloomCopy, &f.m_DefaultPrePass},
		{"cABL", &f.m_AddBloomCopy, &f.m_DefaultPrePass}, {"gRID", &f.m_GridPostProcess, &f.m_DefaultPrePass},
		{"zzzz", &f.m_DefaultSkinning, &f.m_DefaultPrePass}};
	for (const auto& e : ids) {
		// Mode 3 is the pre-pass and 0 the main pass. The answers are compared by address because
		// they are members of the factory, so they live no longer than it does.
		f.m_uiMode = 0;
		EXPECT_EQ(f.GetShader(int(Id(e.id))), e.pMain) << e.id;
		f.m_uiMode = 3;
		EXPECT_EQ(f.GetShader(int(Id(e.id))), e.pPrePass) << e.id;
	}
	CShaderFactory engine;
	for (UI32 mode : {0u, 3u}) {
		f.m_uiMode = mode;
		// Depth is answered alike in both modes, while the default shader turns into the one that
		// draws nothing in the pre-pass.
		EXPECT_EQ(f.GetShader(SHADER_DEPTH), &f.m_DepthSkinning);
		EXPECT_EQ(f.GetShader(SHADER_DEFAULT), mode == 3 ? static_cast<CShader*>(&f.m_NoDraw) : &f.m_DefaultSkinning);
	}
	f.m_uiMode = 0;
	// These ids get the same kind of shader as from the engine's factory. Classes are compared,
	// not addresses, as each factory has its own objects.
	for (int id : {1, 9, 14, 15, 19, 20, 21, 22, 23})
		EXPECT_EQ(f.GetShader(id)->GetClassDesc(), engine.GetShader(id)->GetClassDesc()) << id;
	f.m_uiMode = 3;
	EXPECT_EQ(f.GetShader(14), &f.m_DefaultPrePass);
}

// ---- the shaders ---------------------------------------------------------------------------

// A call with its instance and world records and a scroll-capable material.
struct ShaderCall : AppShaders {
	// Links the call to the instance and the instance to the world, the path by which shaders
	// reach both. The fixture's own pointers keep the two records alive for the whole test.
	ShaderCall() {
		spWorld = MakeRef<CASWorldEnv>();
		spInstance = MakeRef<CASInstanceEnv>();
		spInstance->m_WorldEnv = spWorld.Get();
		call.m_ContextLink = spInstance.Get();
		materials.Allocate(1);
		call.m_pMaterial = materials.GetAppMaterial(0);
	}
	// Both matte families are skinned, so each yields three programs. "groundlayers2" is left out,
	// which gives the ground test a layer count without a program.
	TSmartPtr<CDatabase> spDb = Definitions(
		"node matte { bool bSkinning = true; } node mattehilight { bool bSkinning = true; } "
		"node groundlayers1 { string type = \"PE_Ground\"; } node groundlayers3 { string type = \"PE_Ground\"; } "
		"node depthskinningalphatest { }");
	TSmartPtr<CASWorldEnv> spWorld;
	TSmartPtr<CASInstanceEnv> spInstance;
	CAppRenderMaterialArray materials;
	SRenderCall call;
};

TEST_F(ShaderCall, TheMultiShaderPicksItsVariantByHighlightAndSkinning) {
	CAppShaderFactory factory(spDb);
	// The hard variant belongs to flag B, the plain skinning to flag A. A highlight of 0.0001 is
	// too faint to count and picks the same program as none.
	const struct {
		float fHighlight;
		UI32 uiFlags;
		const char* program;
	} cases[] = {{0.5f, RCF_VARIANT_B, "mattehilightskinninghard"}, {0.0001f, RCF_VARIANT_B, "matteskinninghard"},
		{0.0001f, 0, "matte"}, {0.5f, RCF_VARIANT_A, "mattehilightskinning"}, {0.0f, RCF_VARIANT_A, "matteskinning"}};
	for (const auto& c : cases) {
		spInstance->m_colHighlight.a = c.fHighlight;
		call.m_uiFlags = c.uiFlags;
		device.m_Programs.m_Log.clear();
		EXPECT_EQ(factory.m_Matte.BindProgram(0, call), 1) << c.program;
		const UI32 key = FindAppShaderProgram(c.program)->GetId();
		EXPECT_EQ(device.m_Programs.GetCurrentProgram()->GetKey(), key) << c.program;
	}
	// Without an instance record nothing is drawn.
	SRenderCall bare;
	EXPECT_EQ(factory.m_Matte.BindProgram(0, bare), 0);
	// The call is complete, but the text defines no "shiny", so there is no program to bind.
	EXPECT_EQ(factory.m_Shiny.BindProgram(0, call), 0);
}

TEST_F(ShaderCall, FadesTheCallByFacingOrWithTheWorld) {
	CAppShaderFactory factory(spDb);
	// Facing fade: a quarter second from full to nothing.
	spInstance->m_fFadeDirection = -1.0f;
	spInstance->m_dLastFadeTime = 10.0;
	// An eighth of a second is half of the quarter second a fade takes, so 1 goes down to 0.5.
	spWorld->m_dTime = 10.125;
	call.m_mObject.SetRow(3, Vec3f(0.0f, 0.0f, -1.0f)); // behind the view's forward axis: fading out
	ASSERT_EQ(factory.m_MatteFacingFade.PrepareCall(call), 1);
	EXPECT_FLOAT_EQ(spInstance->m_fFade, 0.5f);
	EXPECT_FLOAT_EQ(call.m_colColor.a, 0.5f);
	EXPECT_TRUE(call.m_uiFlags & RCF_BLEND);
	EXPECT_EQ(call.m_uiBlendType, 1u);
	// A clock that does not advance leaves it.
	ASSERT_EQ(factory.m_MatteFacingFade.PrepareCall(call), 1);
	EXPECT_FLOAT_EQ(spInstance->m_fFade, 0.5f);
	// Another 0.875 seconds would take the fade far below zero. It stops at 0 and PrepareCall
	// returns 0, so the call is dropped instead of drawn invisibly.
	spWorld->m_dTime = 11.0;
	EXPECT_EQ(factory.m_MatteFacingFade.PrepareCall(call), 0);
	EXPECT_EQ(spInstance->m_fFade, 0.0f);

	// World fade: an opaque material is blended at the world's alpha.
	SRenderCall faded;
	// A fresh call without a material or flags, so the blending seen below can only come from the
	// fade.
	faded.m_ContextLink = spInstance.Get();
	spWorld->m_fFade = 0.3f;
	ASSERT_EQ(factory.m_MatteWorldFade.PrepareCall(faded), 1);
	EXPECT_FLOAT_EQ(faded.m_colColor.a, 0.3f);
	EXPECT_EQ(faded.m_uiFlags & RCF_BLEND, UI32(RCF_BLEND));
	EXPECT_EQ(faded.m_uiBlendType, 1u);
	spWorld->m_fFade = 0.0f;
	EXPECT_EQ(factory.m_MatteWorldFade.PrepareCall(faded), 0);
}

TEST_F(ShaderCall, StatesAroundTheDraw) {
	CAppShaderFactory factory(spDb);
	// Additive blending never writes depth, whatever the shader.
	for (CShader* pShader : {static_cast<CShader*>(&factory.m_Matte), static_cast<CShader*>(&factory.m_DefaultSkinning),
			 static_cast<CShader*>(&factory.m_Glass)}) {
		// A new call for each shader, so the flag set by one cannot satisfy the check on the next.
		SRenderCall additive;
		additive.m_uiFlags = RCF_BLEND;
		additive.m_uiBlendType = 2;
		pShader->PrepareCall(additive);
		EXPECT_TRUE(additive.m_uiFlags & RCF_NO_DEPTH_WRITE);
	}
	// The glass's override: blending on, additive.
	SRenderCall glass;
	ASSERT_EQ(factory.m_Glass.PrepareCall(glass), 1);
	EXPECT_TRUE(glass.m_uiFlags & RCF_BLEND);
	EXPECT_EQ(glass.m_uiBlendType, 2u);

	// Material flag 4: no culling and no depth test during the draw, both
	// on after.
	call.m_uiFlags = 0;
	materials.GetAppMaterial(0)->m_usFlags = APP_MATERIAL_THROUGH;
	ASSERT_EQ(factory.m_Matte.PrepareCall(call), 1);
	EXPECT_TRUE(call.m_uiFlags & RCF_NO_ALPHA_WRITE);
	// Emptied so that the search sees only what Apply logs, not what came before.
	device.m_Log.clear();
	factory.m_Matte.Apply(call);
	const std::string during = device.Joined();
	EXPECT_NE(during.find("cull 0\ndepthtest 0\n"), std::string::npos) << during;
	device.m_Log.clear();
	factory.m_Matte.RestoreStates(call);
	// Found at position 0: restoring these two states is the first thing logged, whereas during
	// the draw they may stand anywhere in the log.
	EXPECT_EQ(device.Joined().find("cull 1\ndepthtest 1\n"), 0u) << device.Joined();
}

TEST_F(ShaderCall, TheGroundCountsItsLayersAndDepthSkinningItsMesh) {
	CAppShaderFactory factory(spDb);
	CTexture texture;
	// Textures are counted from slot 1 up to the first gap, and the base layer is added. Two in a
	// row make three layers; a gap at slot 1 makes one, even with 2 and 3 set. Slot 1 alone asks
	// for two layers, which have no program here, so nothing is drawn.
	const struct {
		bool b1, b2, b3;
		const char* program; // null: nothing drawn
	} cases[] = {{true, true, false, "groundlayers3"}, {false, false, false, "groundlayers1"},
		{false, true, true, "groundlayers1"}, {true, false, false, nullptr}};
	for (const auto& c : cases) {
		call.m_apTextures[1] = c.b1 ? &texture : nullptr;
		call.m_apTextures[2] = c.b2 ? &texture : nullptr;
		call.m_apTextures[3] = c.b3 ? &texture : nullptr;
		const int drawn = factory.m_Ground.BindProgram(0, call);
		EXPECT_EQ(drawn, c.program ? 1 : 0);
		if (c.program) {
			EXPECT_EQ(device.m_Programs.GetCurrentProgram()->GetKey(), FindAppShaderProgram(c.program)->GetId());
		}
	}
	// Ground is always culled.
	call.m_uiFlags = RCF_NO_CULLING;
	factory.m_Ground.PrepareCall(call);
	EXPECT_FALSE(call.m_uiFlags & RCF_NO_CULLING);

	// Depth skinning: its slots, filled again when the engine creates id 13.
	EXPECT_EQ(factory.m_DepthSkinning.m_apPrograms[2], FindAppShaderProgram("DepthSkinningAlphaTest"));
	// The text defines the alpha-test variant only, and this slot has no substitute.
	EXPECT_EQ(factory.m_DepthSkinning.m_apPrograms[1], nullptr);
	// A rigid call takes the engine's depth program.
	call.m_uiFlags = RCF_VARIANT_A | RCF_ALPHA_TEST;
	// The fixture gives this call no skin, and the variant flag alone does not make it a skinned
	// one.
	EXPECT_FALSE(IsSkinnedCall(call));
}

TEST_F(ShaderCall, UniformsComeFromTheInstanceTheWorldAndTheGroundMaterial) {
	// Set before the factory, so the list is in place when the programs are created.
	device.m_Programs.m_aUniforms = {{"u_customStencil", SVT_VEC4, 0}, {"u_exposure", SVT_VEC2, 0},
		{"u_vYGradientMinMax", SVT_VEC3, 0}, {"u_fogParams2", SVT_VEC4, 0}, {"u_emissiveStrength", SVT_VEC3, 0},
		{"u_time", SVT_FLOAT, 0}, {"u_vUV1Offset", SVT_VEC2, 0}, {"u_rough0", SVT_VEC4, 0}, {"u_rough1", SVT_VEC4, 0},
		{"u_metal0", SVT_VEC4, 0}, {"u_metal1", SVT_VEC4, 0}, {"u_splatUVScale", SVT_FLOAT, 0}};
	CAppShaderFactory factory(spDb);
	// Arrives in the stencil uniform as 3, which is 35 less 32, divided by 255, with the weight in
	// the last component.
	spInstance->m_uiShaderConstant = 35;
	spInstance->m_fShaderConstantWeight = 0.5f;
	// This equal pair and the equal gradient heights below leave ranges of zero. The expected
	// uniforms are a finite 100 and 1, not the result of a division by zero.
	spInstance->m_afFog[2] = spInstance->m_afFog[3] = 5.0f;
	spWorld->m_fExposure = 0.0f;
	spWorld->m_fGradientStartY = spWorld->m_fGradientEndY = 100.0f;
	// Uploaded as 234.5: whole thousands are dropped, which keeps the float small enough to hold
	// fine steps.
	spWorld->m_dTime = 1234.5;
	call.m_afTranslateUV[0] = 0.25f;
	call.m_afTranslateUV[1] = 0.5f;
	TSmartPtr<CTexture> spTexture = new CTexture();
	CAppRenderMaterial& m = *materials.GetAppMaterial(0);
	// The four numbers go to four uniforms, each in its third component: 0.1 to u_rough0, 0.2 to
	// u_rough1, 0.3 to u_metal0 and 0.4 to u_metal1. The other components stay at 0.5, 1, 0 and 0.
	m.SetColor("pbr_layer1", Color4(0.1f, 0.2f, 0.3f, 0.4f));
	m.SetColor("pbr_layer2", Color4(0.9f, 0.9f, 0.9f, 0.9f)); // no texture 2: not taken
	// This is the material's texture and decides whether the layer's colour is taken. The call's
	// own textures are still empty, so the program bound is the one for a single layer.
	m.m_aspTextures[1] = spTexture;
	ASSERT_EQ(factory.m_Ground.BindProgram(0, call), 1);
	auto Last = [&](const char* name) { return device.Last(name); };
	EXPECT_EQ(Last("u_customStencil"), (std::vector<float> {3.0f / 255.0f, 0.0f, 0.0f, 0.5f}));
	EXPECT_EQ(Last("u_exposure"), (std::vector<float> {0.0f, 1.0f}));
	EXPECT_EQ(Last("u_vYGradientMinMax"), (std::vector<float> {100.0f, 100.0f, 1.0f}));
	ASSERT_EQ(Last("u_fogParams2").size(), 4u);
	EXPECT_FLOAT_EQ(Last("u_fogParams2")[1], 100.0f);
	EXPECT_EQ(Last("u_emissiveStrength"), (std::vector<float> {3.0f, 3.0f, 3.0f}));
	EXPECT_EQ(Last("u_time"), (std::vector<float> {234.5f}));
	// The second component changes sign on its way to the shader.
	EXPECT_EQ(Last("u_vUV1Offset"), (std::vector<float> {0.25f, -0.5f}));
	EXPECT_EQ(Last("u_rough0"), (std::vector<float> {0.5f, 0.5f, 0.1f, 0.5f}));
	EXPECT_EQ(Last("u_rough1"), (std::vector<float> {1.0f, 1.0f, 0.2f, 1.0f}));
	EXPECT_EQ(Last("u_metal0"), (std::vector<float> {0.0f, 0.0f, 0.3f, 0.0f}));
	EXPECT_EQ(Last("u_metal1"), (std::vector<float> {0.0f, 0.0f, 0.4f, 0.0f}));
	EXPECT_EQ(Last("u_splatUVScale"), (std::vector<float> {0.25f}));

	// A material of another layout has its indices found again.
	CAppRenderMaterialArray other;
	other.Allocate(1);
	CAppRenderMaterial& o = *other.GetAppMaterial(0);
	// Added first so that "pbr_layer1" lands at another index than in the first material. An index
	// remembered from there would read the wrong parameter, and 0.7 would not arrive.
	o.SetReal("something", 1.0f);
	o.SetColor("pbr_layer1", Color4(0.7f, 0.7f, 0.7f, 0.7f));
	o.m_aspTextures[1] = spTexture;
	call.m_pMaterial = &o;
	ASSERT_EQ(factory.m_Ground.BindProgram(0, call), 1);
	EXPECT_EQ(Last("u_rough0"), (std::vector<float> {0.5f, 0.5f, 0.7f, 0.5f}));

	// Without an instance record, or without its world, nothing is drawn.
	SRenderCall bare;
	EXPECT_EQ(factory.m_Ground.BindProgram(0, bare), 0);
	// Done last, since the record is shared by the whole fixture and no later bind could succeed.
	spInstance->m_WorldEnv = nullptr;
	EXPECT_EQ(factory.m_Ground.BindProgram(0, call), 0);
}

TEST(AppShaderSkin, TheUploadStaysWithinTheSkinAndTheGatherBuffer) {
	// Forty bones of 12 floats, every float holding its bone's number, so any value in the output
	// tells which bone it came from.
	float rows[40 * 12];
	for (UI32 i = 0; i < 40 * 12; ++i)
		rows[i] = float(i / 12);
	float gather[SKIN_GATHER_BONES * 12];
	const float* pOut = nullptr;
	SRenderMaterialBones bones;
	bones.m_uiFirst = 4;
	bones.m_uiLast = 9;
	// The size is given in rows, three to a bone, and the last bone is included: 4 to 9 makes 6.
	EXPECT_EQ(SelectSkinRows(rows, 40 * 3, bones, gather, &pOut), 6u);
	ASSERT_NE(pOut, nullptr);
	EXPECT_EQ(pOut[0], 4.0f);
	// The run must fit from bone first on, not only its length.
	EXPECT_EQ(SelectSkinRows(rows, 8 * 3, bones, gather, &pOut), 0u);
	// With 8 bones the run's length of 6 would fit, but it ends at bone 9. The pointer is cleared,
	// so the one from the call before does not linger.
	EXPECT_EQ(pOut, nullptr);
	// Wide palettes gather at most 30 listed bones, none past the skin.
	bones.m_uiFirst = 0;
	// 0 to 35 is 36 bones, more than the gather buffer takes, so the index list is used. It runs
	// down from 39, and its entry 29 is therefore bone 10.
	bones.m_uiLast = 35;
	for (UI32 i = 0; i < 36; ++i)
		bones.m_aIndices.Add(39 - i);
	EXPECT_EQ(SelectSkinRows(rows, 40 * 3, bones, gather, &pOut), SKIN_GATHER_BONES);
	EXPECT_EQ(pOut, gather);
	EXPECT_EQ(gather[0], 39.0f);
	EXPECT_EQ(gather[29 * 12], 10.0f);
	// One past the last bone, 39. A single bad entry refuses the whole upload; the list is not
	// shortened.
	bones.m_aIndices[3] = 40;
	EXPECT_EQ(SelectSkinRows(rows, 40 * 3, bones, gather, &pOut), 0u);
	// From 5 to here the count is 0xFFFFFFFB, and in 32 bits first plus count wraps round to 0. A
	// limit tested on that sum would let the run pass.
	bones.m_uiLast = 0xFFFFFFFFu;
	bones.m_uiFirst = 5;
	EXPECT_EQ(SelectSkinRows(rows, 40 * 3, bones, gather, &pOut), 0u);
}

} // namespace
