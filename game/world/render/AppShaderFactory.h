/*
 * AppShaderFactory.h: CAppShaderFactory, the game's shader factory, which
 * the application installs as the active one for its whole run (and
 * uninstalls before deleting it). It owns the game's shaders (AppShaders.h)
 * and hands them out by the four-character ids of materials and of the
 * world's passes through a main table, and through a pre-pass table while
 * the pass number (m_uiMode) is 3; the engine's own ids keep the engine's
 * shaders and every id nobody knows is drawn by default skinning. The
 * programs behind the shaders are data: each child of
 * "/game.appshaders.programs" defines one by class, vertex and fragment
 * source (LoadAppShaderPrograms), registered by name and found by the
 * lower-cased names the members ask for (FindAppShaderProgram). Also the
 * outline colour table: the 32 colours that outlined objects are drawn in
 * (entry 0: no outline), reset to the game's defaults when the programs
 * load and loaded once from "/game.outlines". Main thread only.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/math/Color.h"
#include "engine/db/DBRef.h"
#include "engine/render/shader/ShaderFactory.h"
#include "game/world/render/AppShaders.h"

namespace vorn {

class CDatabase;

class CAppShaderFactory : public CShaderFactory {
public:
	// Loads the programs of the database's "/game.appshaders.programs"
	// (none without a database) and fills the members and both tables.
	explicit CAppShaderFactory(CDatabase* pDatabase = nullptr);
	// Deletes every program it made and empties the registries.
	~CAppShaderFactory() override;

	// Never null; allocates nothing.
	CShader* GetShader(int id) override;

	// The members by role, for the world's drawing and for tests.
	CAppShader_Program m_PlainEmissive {21};
	CAppShader_Multi m_DefaultPrePass {3};
	CAppShader_Multi m_MatteDistanceField, m_Matte, m_MatteWorldFade, m_MatteFacingFade, m_MatteNSM,
		m_MatteDistanceFieldNSM;
	CAppShader_Multi m_MatteExtra {21};
	CAppShader_Multi m_Shiny, m_ShinyNSM;
	CAppShader_Multi m_ShinyExtra {21};
	CAppShader_Multi m_PBR {21}, m_PBRConstEmissive {21}, m_PBRRef {21};
	CAppShader_Ground m_Ground;
	CAppShader_Program m_GroundPrePass, m_VertexColorEffect;
	CAppShader_Program m_WaterStill {21}, m_WaterStream {21}, m_WaterInside {21};
	CAppShader_Program m_BorderWall, m_LensFlare, m_Fog, m_CustomDepth;
	CAppShader_DepthSkinning m_DepthSkinning;
	CAppShader_DefaultSkinning m_DefaultSkinning;
	CAppShader_Program m_Glass, m_FogOfWar;
	CShaderCopy m_AlphaAsColor, m_SRGBEmulation;
	CAppShader_Program m_ToneMap, m_ToneMapAddBloom, m_ToneMapShowBloom, m_BloomCopy, m_AddBloomCopy, m_StencilToColor,
		m_ApplyOutlines, m_PostOutlines, m_GridPostProcess;
	CAppShader_NoDraw m_NoDraw;

	bool HasFloatTargets() const { return m_bFloatTargets; }

private:
	void FillMembers();
	void FillTables();

	TMap<UI32, CShader*> m_MainTable;
	TMap<UI32, CShader*> m_PrePassTable;
	bool m_bFloatTargets = false;
	// What the two copies were given (they own it).
	CShaderProgramExtension* m_apGivenToCopies[2] = {};
};

// Reads the program definitions into the registry (called by the factory's
// constructor): numbers from 24 in the order of creation; an unknown type,
// or a source name too long for a program's name buffer, skips its
// definition; a name taken already keeps its first program (the later one
// still takes its numbers and is freed with the factory).
void LoadAppShaderPrograms(CDatabase* pDatabase);
// The registered program of the lower-cased name, or null.
CShaderProgramExtension* FindAppShaderProgram(const char* name);
// The programs made so far, registered or not, in order of creation.
UI32 GetAppShaderProgramCount();
CShaderProgramExtension* GetAppShaderProgram(UI32 uiIndex);

static constexpr UI32 OUTLINE_COLOR_COUNT = 32;

// The defaults: entry 0 transparent, 1 to 24 and 26 to 31 the game's palette;
// entry 25 is left as it was (transparent until colours are loaded).
void ResetOutlineColors();
// Every entry from the node's "RGB_STENCIL00" ... "RGB_STENCIL31" colours,
// white where a key is missing; a null node keeps the table as it is.
void LoadOutlineColors(const DBRef& node);
// Entries 1 to 31; any other index is ignored.
void SetOutlineColor(UI32 uiIndex, const Color4& color);
// (a, r, g, b) as the engine keeps colours; transparent past the table.
Color4 GetOutlineColor(UI32 uiIndex);
// The whole table, 32 entries of red, green, blue, alpha ("u_aOutlineColors").
const float* GetOutlineColorTable();

} // namespace vorn
