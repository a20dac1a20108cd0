// The game's shader factory and its outline colours: the defaults with entry
// 25 left alone, loading from "/game.outlines" (white where a key is
// missing), the range of single changes, and every id answered by the
// engine's shaders until the game's own arrive.
#include "engine/db/Database.h"
#include "engine/render/RenderEffect.h"
#include "game/world/render/AppShaderFactory.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(AppShaderFactory, OutlineColoursResetLoadAndChangeOnlyWithinTheTable) {
	SetOutlineColor(25, Color4(1.0f, 0.5f, 0.5f, 0.5f));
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

	EXPECT_EQ(factory.GetShader(CRenderOutlines::OUTLINE_SHADER_ID), factory.GetShader(SHADER_DEFAULT));
	EXPECT_NE(factory.GetShader(SHADER_COPY), factory.GetShader(SHADER_DEFAULT));
}

} // namespace
} // namespace vorn
