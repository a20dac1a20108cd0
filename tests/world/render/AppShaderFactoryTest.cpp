// The game's shader factory and its outline colours: the defaults with entry
// 25 left alone, loading from "/game.outlines" (white where a key is
// missing), the range of single changes, and the outline effect's id.
#include "engine/db/Database.h"
#include "engine/render/RenderEffect.h"
#include "game/world/render/AppShaderFactory.h"
#include "game/world/render/ShaderConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

TEST(AppShaderFactory, OutlineColoursResetLoadAndChangeOnlyWithinTheTable) {
	SetOutlineColor(25, Color4(1.0f, 0.5f, 0.5f, 0.5f));
	// The programs' load resets the table, definitions or not.
	CAppShaderFactory factory;
	EXPECT_EQ(GetOutlineColor(0), Color4(0.0f, 0.0f, 0.0f, 0.0f));
	EXPECT_EQ(GetOutlineColor(9), Color4(1.0f, 1.0f, 0.5f, 0.0f));
	EXPECT_EQ(GetOutlineColor(24), Color4(1.0f, 0.5f, 0.25f, 0.5f));
	EXPECT_EQ(GetOutlineColor(25), Color4(1.0f, 0.5f, 0.5f, 0.5f)); // not the reset's
	EXPECT_EQ(GetOutlineColor(26), Color4(1.0f, 0.25f, 0.25f, 0.25f));
	LoadOutlineColors(DBRef());
	EXPECT_EQ(GetOutlineColor(0), Color4(0.0f, 0.0f, 0.0f, 0.0f));

	CDatabase database;
	const DBRef outlines = database.GetRoot().CreateChild("node", "outlines");
	outlines.SetColor4("RGB_STENCIL03", Color4(1.0f, 1.0f, 0.0f, 0.0f));
	LoadOutlineColors(outlines);
	EXPECT_EQ(GetOutlineColor(3), Color4(1.0f, 1.0f, 0.0f, 0.0f));
	for (UI32 i : {0u, 1u, 25u, 31u})
		EXPECT_EQ(GetOutlineColor(i), Color4(1.0f, 1.0f, 1.0f, 1.0f)) << i;

	SetOutlineColor(0, Color4(1.0f, 0.0f, 0.0f, 1.0f));
	SetOutlineColor(32, Color4(1.0f, 0.0f, 0.0f, 1.0f));
	SetOutlineColor(31, Color4(1.0f, 0.0f, 1.0f, 0.0f));
	EXPECT_EQ(GetOutlineColor(0), Color4(1.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_EQ(GetOutlineColor(31), Color4(1.0f, 0.0f, 1.0f, 0.0f));
	EXPECT_EQ(GetOutlineColor(32), Color4(0.0f, 0.0f, 0.0f, 0.0f));
	ResetOutlineColors();

	// The outline effect's id is the game's post outlines.
	EXPECT_EQ(factory.GetShader(CRenderOutlines::OUTLINE_SHADER_ID), &factory.m_PostOutlines);
	EXPECT_NE(factory.GetShader(SHADER_COPY), factory.GetShader(SHADER_DEFAULT));
}

TEST(AppShaderFactory, AGlobalShaderConstantIsItsOutlineEntryAlphaFirst) {
	ResetOutlineColors();
	SetGlobalShaderConstant(20, 1.0f, 1.0f, 0.0f, 0.0f);
	const float* table = GetOutlineColorTable();
	EXPECT_EQ(std::vector<float>(table + 20 * 4, table + 21 * 4), (std::vector<float> {1.0f, 0.0f, 0.0f, 1.0f}));
	const std::vector<float> before(table, table + 32 * 4);
	SetGlobalShaderConstant(0, 1.0f, 0.5f, 0.5f, 0.5f);
	SetGlobalShaderConstant(32, 1.0f, 0.5f, 0.5f, 0.5f);
	EXPECT_EQ(std::vector<float>(table, table + 32 * 4), before);
	EXPECT_EQ(GetGlobalShaderConstant(20).m_afValue[0], 1.0f);
	ResetOutlineColors();
	ResetGlobalShaderConstants();
}

} // namespace
} // namespace vorn
