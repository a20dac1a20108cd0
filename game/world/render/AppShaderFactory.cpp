// The game's shader factory: its members, their programs from the program
// definitions, the id tables, and the outline colour table.
#include "game/world/render/AppShaderFactory.h"

#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/RenderTypes.h"
#include "game/world/render/AppShaderPrograms.h"

#include <cstdio>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>

namespace vorn {

namespace {

// Red, green, blue, alpha: the order the shaders upload the table in.
struct SOutlineColor {
	Real r, g, b, a;
};
// Static storage starts out as zeros, which is why entry 25 is transparent until colours are
// loaded: ResetOutlineColors passes over it.
SOutlineColor s_aOutlineColors[OUTLINE_COLOR_COUNT];

} // namespace

// ---- the program registry ----------------------------------------------------------------

namespace {

// Every program made from a definition, in order of creation, owned here;
// the name table points into it. A later definition of a taken name is made
// (and numbered) all the same and freed with the rest.
TArray<CShaderProgramExtension*>* s_pPrograms = nullptr;
// Holds names only, no ownership: a name leads to the first program registered under it, and
// deletion goes through s_pPrograms.
TMap<String, CShaderProgramExtension*>* s_pRegistry = nullptr;

// Null entries are allowed, because the factory's destructor blanks the programs that its copies
// delete. Setting both pointers back to null lets the next load start with new containers and
// makes a repeated call harmless.
void FreePrograms() {
	if (s_pPrograms)
		for (UI32 i = 0; i < s_pPrograms->GetCount(); ++i)
			delete (*s_pPrograms)[i];
	delete s_pPrograms;
	delete s_pRegistry;
	s_pPrograms = nullptr;
	s_pRegistry = nullptr;
}

void LogProgramMessage(const char* format, const char* name) {
	if (CPlatform* pPlatform = CPlatform::Get())
		pPlatform->LogMessage(format, name);
}

// Changes A to Z only, so the result does not depend on the locale; a null text gives an empty
// string.
String LowerCase(const char* text) {
	std::string out(text ? text : "");
	for (char& c : out)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return String(out.c_str());
}

// The name up to its last ".", lower-cased for a device function's name.
String Stem(const String& name, bool bLower) {
	const char* text = name.GetText();
	// The last dot counts: "Matte.vsh" gives "Matte" and "a.b.vsh" gives "a.b". A name without a
	// dot is kept whole.
	const char* dot = std::strrchr(text, '.');
	String stem;
	stem.Assign(text, dot ? I32(dot - text) : name.GetLength());
	return bLower ? LowerCase(stem.GetText()) : stem;
}

// The program joins the owning list before its name is looked at, so one with an empty or taken
// name is still freed. Both containers must exist already; LoadAppShaderPrograms makes them before
// its loop.
void Register(const String& name, CShaderProgramExtension* pProgram) {
	s_pPrograms->Add(pProgram);
	if (!name.IsEmpty() && !s_pRegistry->Contains(name))
		s_pRegistry->Insert(name, pProgram);
}

// Names longer than a program's source buffer would be cut into another
// file's name.
constexpr I32 kMaxSourceName = 255;

} // namespace

void LoadAppShaderPrograms(CDatabase* pDatabase) {
	// Done ahead of the early returns, so the outline table holds its defaults even when there is
	// no database or no program node.
	ResetOutlineColors();
	const DBRef node = pDatabase ? pDatabase->GetRoot().ResolvePath("/game.appshaders.programs") : DBRef();
	if (!node.IsValid())
		return;
	const CRender* pRender = CRender::Get();
	const bool bMetal = pRender && pRender->GetShaderLanguage() == 1;
	// Containers that exist are kept, so a load without FreePrograms before it adds to the earlier
	// programs. The factory's constructor frees first.
	if (!s_pPrograms) {
		s_pPrograms = new TArray<CShaderProgramExtension*>();
		s_pRegistry = new TMap<String, CShaderProgramExtension*>();
	}
	UI32 number = 24;
	for (I32 c = 0; c < node.GetChildCount(); ++c) {
		const DBRef child = node.GetChild(c);
		const String& name = child.GetName();
		// Static, so the defaults are built once and outlive each iteration: type is held by
		// reference and may refer to its default.
		static const String s_strType("CPEBase"), s_strVertex("Matte.vsh"), s_strFragment("Matte.fsh");
		const String& type = child.GetString("type", s_strType);
		String vertex = child.GetString("vertex", s_strVertex);
		String fragment = child.GetString("fragment", s_strFragment);
		const bool bSkinning = child.GetBool("bSkinning", false);
		// A definition limited to one of these platforms still gets an object and a registered
		// name, so a lookup finds it, but Create is not called and no number is used up.
		const bool bCreate = !child.GetBool("bPCOnly", false) && !child.GetBool("bAndroidOnly", false);
		// In this shader language a program is named by its functions instead of its files:
		// "Matte.vsh" becomes "vs_matte" and "Matte.fsh" becomes "fs_matte".
		if (bMetal) {
			vertex = String("vs_") + Stem(vertex, true);
			fragment = String("fs_") + Stem(fragment, true);
		}
		String soft, hard;
		// The skinned variants differ in the vertex source only and share the fragment source.
		// "Matte.vsh" leads to "MatteSkinning.vsh" and "MatteSkinningHard.vsh"; the already
		// converted "vs_matte" leads to "vs_matteskinning" and "vs_matteskinninghard".
		if (bSkinning) {
			soft = bMetal ? vertex + "skinning" : Stem(vertex, false) + "Skinning.vsh";
			hard = bMetal ? vertex + "skinninghard" : Stem(vertex, false) + "SkinningHard.vsh";
		}
		// Tested before anything is made, so one long name drops the whole definition, variants
		// included, and takes no number. Without skinning, soft and hard are empty and pass.
		if (vertex.GetLength() > kMaxSourceName || fragment.GetLength() > kMaxSourceName ||
			soft.GetLength() > kMaxSourceName || hard.GetLength() > kMaxSourceName) {
			LogProgramMessage("Shader program %s skipped: a source name is too long", name.GetText());
			continue;
		}
		CPEBase* pProgram = CProgramFactory<CPEBase>::Create(type.GetText());
		if (!pProgram)
			continue;
		// Registered before Create, so the list owns the object from here on, whether or not it
		// gets a device program.
		Register(name, pProgram);
		// The number rises only for programs that are created, in the order plain, soft, hard. If
		// the first definition has skinning it takes 24, 25 and 26, and the next one starts at 27.
		if (bCreate)
			pProgram->Create(I64(number++), vertex.GetText(), fragment.GetText());
		if (!bSkinning)
			continue;
		const String* const apSources[2] = {&soft, &hard};
		const char* const apSuffixes[2] = {"skinning", "skinninghard"};
		for (UI32 k = 0; k < 2; ++k) {
			// Not checked for null: the same type name has just produced an object above, and the
			// class lookup depends on nothing else.
			CPEBase* pSkinned = CProgramFactory<CPEBase>::Create(type.GetText());
			// The suffix makes the names that the members ask for, such as "matte" +
			// "skinninghard". An unnamed definition stays unnamed, otherwise its variants would
			// claim the bare suffixes as names.
			Register(name.IsEmpty() ? name : name + apSuffixes[k], pSkinned);
			if (bCreate)
				pSkinned->Create(I64(number++), apSources[k]->GetText(), fragment.GetText());
		}
	}
}

CShaderProgramExtension* FindAppShaderProgram(const char* name) {
	if (!s_pRegistry || !name)
		return nullptr;
	// The lower-casing lets FillMembers write names in mixed case: "MatteSkinning" is looked up as
	// "matteskinning". A name that is not registered gives null.
	return s_pRegistry->Find(LowerCase(name), nullptr);
}

UI32 GetAppShaderProgramCount() { return s_pPrograms ? s_pPrograms->GetCount() : 0; }

CShaderProgramExtension* GetAppShaderProgram(UI32 uiIndex) {
	// Counts through the owning list, so programs that lost their name to an earlier one are
	// reachable here although a lookup by name does not return them.
	return s_pPrograms && uiIndex < s_pPrograms->GetCount() ? (*s_pPrograms)[uiIndex] : nullptr;
}

// ---- the factory ----------------------------------------------------------------------------

namespace {

// Four characters, the first in the lowest byte.
constexpr UI32 ShaderId(const char* s) {
	// "aMAT" gives 0x54414D61: 'a' (0x61) is the lowest byte and 'T' (0x54) the highest. Going
	// through UI8 keeps a negative char from spreading its sign into the upper bytes.
	return UI32(UI8(s[0])) | (UI32(UI8(s[1])) << 8) | (UI32(UI8(s[2])) << 16) | (UI32(UI8(s[3])) << 24);
}

// The downcast holds because LoadAppShaderPrograms registers nothing but CPEBase objects; another
// kind of extension in the registry would break it. Null passes through.
CPEBase* Find(const char* name) { return static_cast<CPEBase*>(FindAppShaderProgram(name)); }

// Slots are filled from 0 in list order: {21, 4, 5} puts 21 in slot 0, 4 in slot 1 and 5 in slot
// 2.
void SetInputs(CShader& shader, std::initializer_list<UI32> inputs) {
	UI32 slot = 0;
	for (UI32 code : inputs)
		shader.SetTextureInput(slot++, code);
}

} // namespace

CAppShaderFactory::CAppShaderFactory(CDatabase* pDatabase) {
	// Every factory starts from its own definitions.
	FreePrograms();
	// The order from here on matters: FillMembers looks programs up by name, so they must be
	// loaded, and it picks the float variants by m_bFloatTargets, so that must be set.
	LoadAppShaderPrograms(pDatabase);
	const CRender* pRender = CRender::Get();
	const IRenderExtensions* pExtensions = pRender ? pRender->GetExtensions() : nullptr;
	// A shader language other than 0 counts as having float targets; for language 0 one of the two
	// extensions has to be present. Without a renderer the answer is false.
	m_bFloatTargets = (pRender && pRender->GetShaderLanguage() != 0) ||
		(pExtensions && (pExtensions->HasExtension(9) || pExtensions->HasExtension(10)));
	FillMembers();
	FillTables();
}

CAppShaderFactory::~CAppShaderFactory() {
	// The copies own what they were given: they delete it themselves.
	for (CShaderProgramExtension* pGiven : m_apGivenToCopies)
		for (UI32 i = 0; pGiven && s_pPrograms && i < s_pPrograms->GetCount(); ++i)
			if ((*s_pPrograms)[i] == pGiven)
				(*s_pPrograms)[i] = nullptr;
	// Comes after the blanking above, or the two given programs would be deleted here and again by
	// the copies, whose destructors run once this body is done.
	FreePrograms();
}

void CAppShaderFactory::FillMembers() {
	const bool f = m_bFloatTargets;
	// The six slots are plain, soft skinning and hard skinning, then the same three with
	// highlight. Only the first name varies, so the distance-field and NSM variants share the
	// other five programs with m_Matte. The returned array is a temporary that lives until the end
	// of the statement, long enough for the Fill call that is handed its data().
	auto Matte = [](const char* first) {
		return std::array<const char*, 6> {first, "MatteSkinning", "MatteSkinningHard", "MatteHilight",
			"MatteHilightSkinning", "MatteHilightSkinningHard"};
	};
	auto Shiny = [](const char* first) {
		return std::array<const char*, 6> {first, "ShinySkinning", "ShinySkinningHard", "ShinyHilight",
			"ShinyHilightSkinning", "ShinyHilightSkinningHard"};
	};
	// For shaders without highlight programs: the three names are repeated, so the highlight slots
	// lead to the same programs as the plain ones.
	auto Plain = [](const char* a, const char* b, const char* c) { return std::array<const char*, 6> {a, b, c, a, b, c}; };

	m_MatteDistanceField.Fill(Matte("MatteDistanceField").data());
	m_MatteDistanceFieldNSM.Fill(Matte("MatteDistanceFieldNSM").data());
	m_Matte.Fill(Matte("Matte").data());
	m_MatteNSM.Fill(Matte("MatteNSM").data());
	// Has the same programs as m_Matte; the difference lies in the texture source 21 it is
	// constructed with in the header.
	m_MatteExtra.Fill(Matte("Matte").data());
	m_Shiny.Fill(Shiny("Shiny").data());
	m_ShinyNSM.Fill(Shiny("ShinyNSM").data());
	m_ShinyExtra.Fill(Shiny("Shiny").data());
	static const char* const s_apSkinning[6] = {"uvanimucolorskinning", "uvanimucolorskinninghard",
		"uvanimvcolorskinning", "uvanimvcolorskinninghard", "uvanimvcoloraddskinning", "uvanimvcoloraddskinninghard"};
	// Slots 0 to 3 get the hard variants (odd entries of the name list) and slots 32 to 35 the
	// soft ones (even entries). In both groups the middle two slots share a program. Slots 4 to 31
	// are not set here.
	CPEBase** pTable = m_DefaultSkinning.m_apPrograms;
	pTable[0] = Find(s_apSkinning[1]);
	pTable[1] = pTable[2] = Find(s_apSkinning[3]);
	pTable[3] = Find(s_apSkinning[5]);
	pTable[32] = Find(s_apSkinning[0]);
	pTable[33] = pTable[34] = Find(s_apSkinning[2]);
	pTable[35] = Find(s_apSkinning[4]);
	m_PlainEmissive.m_pProgram = Find("plainemissive");
	m_MatteWorldFade.Fill(Matte("Matte").data());
	m_MatteWorldFade.m_uiFade = CAppShader_Solids::FADE_WORLD;
	m_MatteFacingFade.Fill(Matte("Matte").data());
	m_MatteFacingFade.m_uiFade = CAppShader_Solids::FADE_FACING;
	m_DepthSkinning.CreatePrograms();
	// The fourth slot takes "Ground", not a name that continues the numbering.
	const char* const apGround[4] = {"GroundLayers1", "GroundLayers2", "GroundLayers3", "Ground"};
	for (UI32 i = 0; i < 4; ++i)
		m_Ground.m_apPrograms[i] = Find(apGround[i]);
	m_GroundPrePass.m_pProgram = Find(f ? "GroundPrePassFloat" : "GroundPrePass");
	m_WaterStill.m_pProgram = Find("WaterStill");
	m_WaterStream.m_pProgram = Find("WaterStream");
	m_WaterInside.m_pProgram = Find("WaterInside");
	m_Glass.m_pProgram = Find("Glass");
	m_PBR.Fill(Plain("PBR", "PBRSkinning", "PBRSkinningHard").data());
	m_PBRConstEmissive.Fill(Plain("pbrconstemissive", "pbrconstemissiveSkinning", "pbrconstemissiveSkinningHard").data());
	m_DefaultPrePass.Fill(f ? Plain("DefaultPrePassFloat", "DefaultPrePassFloatSkinning", "DefaultPrePassFloatSkinningHard").data()
							: Plain("DefaultPrePass", "DefaultPrePassSkinning", "DefaultPrePassSkinningHard").data());
	// Only the unskinned program is its own; the skinned ones are those of m_PBR.
	m_PBRRef.Fill(Plain("PBRRef", "PBRSkinning", "PBRSkinningHard").data());
	m_VertexColorEffect.m_pProgram = Find("defaultvcoloreffect");
	m_FogOfWar.m_pProgram = Find("FOW");
	// The pointer is kept because SetProgram passes ownership to the copy, and the destructor must
	// find it in the list again. When the program is missing, SetProgram is not called and the
	// entry stays null, which the destructor skips.
	if ((m_apGivenToCopies[0] = Find("alphaasrgb")) != nullptr)
		m_AlphaAsColor.SetProgram(m_apGivenToCopies[0]);
	m_StencilToColor.m_pProgram = Find("stenciltorgb");
	m_ToneMap.m_pProgram = Find("copytonemapping");
	m_ToneMapAddBloom.m_pProgram = Find("copytonemappingaddbloom");
	m_ToneMapShowBloom.m_pProgram = Find("copytonemappingshowbloom");
	m_BloomCopy.m_pProgram = Find("copybloom");
	m_AddBloomCopy.m_pProgram = Find("copyaddbloom");
	if ((m_apGivenToCopies[1] = Find("srgbfinalemulator")) != nullptr)
		m_SRGBEmulation.SetProgram(m_apGivenToCopies[1]);
	m_PostOutlines.m_pProgram = Find(f ? "PostOutLinesFloat" : "PostOutLines");
	m_ApplyOutlines.m_pProgram = Find("ApplyOutlines");
	m_GridPostProcess.m_pProgram = Find(f ? "gridpostprocessfloat" : "gridpostprocess");
	m_Fog.m_pProgram = Find(f ? "fogfloat" : "fog");
	m_CustomDepth.m_pProgram = Find(f ? "AddCustomZFloat" : "AddCustomZ");
	m_LensFlare.m_pProgram = Find(f ? "LensFlareFloat" : "LensFlare");
	m_BorderWall.m_pProgram = Find("BorderWall");

	// Texture sources beyond each class's first.
	SetInputs(m_PlainEmissive, {21, 4});
	// The casts give the members, which are of different classes, one common pointer type for the
	// list.
	for (CShader* pPBR : {static_cast<CShader*>(&m_PBR), static_cast<CShader*>(&m_PBRConstEmissive),
			 static_cast<CShader*>(&m_PBRRef), static_cast<CShader*>(&m_WaterStill),
			 static_cast<CShader*>(&m_WaterStream), static_cast<CShader*>(&m_WaterInside)})
		SetInputs(*pPBR, {21, 4, 5});
	SetInputs(m_BorderWall, {2, 4});
	// Overrides: (set, clear, blend, cull), the priority left alone.
	for (CAppShader_Solids* pWater : {&m_WaterStill, &m_WaterStream, &m_WaterInside})
		pWater->SetStateOverride(RCF_BLEND, 0, 4, 1, 0xFFFF);
	m_Glass.SetStateOverride(RCF_BLEND, 0, 2, 1, 0xFFFF);
	m_ApplyOutlines.SetStateOverride(0xE0, 0, 1, 1, 0xFFFF);
	m_PostOutlines.SetStateOverride(0xC0, 0, 0, 1, 0xFFFF);
	m_GridPostProcess.SetStateOverride(0xE0, 0, 2, 1, 0xFFFF);
	// Blending is cleared here, not set: a pre-pass stores its values in the target and must not
	// mix them with what is there.
	m_DefaultPrePass.SetStateOverride(0, RCF_BLEND, 0, 1, 0xFFFF);
	m_GroundPrePass.SetStateOverride(0, RCF_BLEND, 0, 1, 0xFFFF);
}

void CAppShaderFactory::FillTables() {
	// The no-draw entries have to be listed: in the pre-pass an id missing from this table is
	// drawn with m_DefaultPrePass, so leaving one out would make its material appear there.
	const struct {
		UI32 id;
		CShader* pShader;
	} prePass[] = {{ShaderId("aGRO"), &m_GroundPrePass}, {SHADER_DEPTH, &m_DepthSkinning}, {ShaderId("aPLA"), &m_NoDraw},
		{ShaderId("aPRS"), &m_NoDraw}, {SHADER_DEFAULT, &m_NoDraw}, {ShaderId("aWIN"), &m_NoDraw},
		{ShaderId("VCEF"), &m_NoDraw}};
	for (const auto& entry : prePass)
		m_PrePassTable.Insert(entry.id, entry.pShader);
	// The tables hold addresses of this factory's members, so they are valid just as long as the
	// factory stays where it is. Several ids may share one shader, as "aPLA", "aPRS" and the
	// default id do.
	const struct {
		UI32 id;
		CShader* pShader;
	} main[] = {{ShaderId("aMAT"), &m_Matte}, {ShaderId("aMFI"), &m_MatteWorldFade},
		{ShaderId("aMFB"), &m_MatteFacingFade}, {ShaderId("aNSM"), &m_MatteNSM}, {ShaderId("aMTX"), &m_MatteExtra},
		{ShaderId("aMDF"), &m_MatteDistanceField}, {ShaderId("aNSD"), &m_MatteDistanceFieldNSM},
		{ShaderId("aSHI"), &m_Shiny}, {ShaderId("aNSS"), &m_ShinyNSM}, {ShaderId("aSTX"), &m_ShinyExtra},
		{ShaderId("aGRO"), &m_Ground}, {ShaderId("aWSM"), &m_WaterStream}, {ShaderId("aWSL"), &m_WaterStill},
		{ShaderId("aWIN"), &m_WaterInside}, {ShaderId("aGLA"), &m_Glass}, {ShaderId("aPLE"), &m_PlainEmissive},
		{ShaderId("aPLA"), &m_DefaultSkinning}, {ShaderId("aPRS"), &m_DefaultSkinning}, {SHADER_DEFAULT, &m_DefaultSkinning},
		{SHADER_DEPTH, &m_DepthSkinning}, {ShaderId("aPBR"), &m_PBR}, {ShaderId("cPBR"), &m_PBRConstEmissive},
		{ShaderId("aPRF"), &m_PBRRef}, {ShaderId("aFOW"), &m_FogOfWar}, {ShaderId("ARGB"), &m_AlphaAsColor},
		{ShaderId("aBDW"), &m_BorderWall}, {ShaderId("ALEF"), &m_LensFlare}, {ShaderId("aFOG"), &m_Fog},
		{ShaderId("aACZ"), &m_CustomDepth}, {ShaderId("aPOL"), &m_PostOutlines}, {ShaderId("aAPO"), &m_ApplyOutlines},
		{ShaderId("aSTR"), &m_StencilToColor}, {ShaderId("VCEF"), &m_VertexColorEffect},
		{ShaderId("sRGB"), &m_SRGBEmulation}, {ShaderId("cTOM"), &m_ToneMap}, {ShaderId("cTMB"), &m_ToneMapAddBloom},
		{ShaderId("cTSB"), &m_ToneMapShowBloom}, {ShaderId("cBLO"), &m_BloomCopy}, {ShaderId("cABL"), &m_AddBloomCopy},
		{ShaderId("gRID"), &m_GridPostProcess}};
	for (const auto& entry : main)
		m_MainTable.Insert(entry.id, entry.pShader);
}

CShader* CAppShaderFactory::GetShader(int id) {
	// The pre-pass does not fall through to the main table or to the engine: an id it does not
	// list gets the default pre-pass shader, even when the main table has one for it.
	if (m_uiMode == 3) {
		CShader* pShader = m_PrePassTable.Find(UI32(id), nullptr);
		return pShader ? pShader : &m_DefaultPrePass;
	}
	if (CShader* pShader = m_MainTable.Find(UI32(id), nullptr))
		return pShader;
	// The engine is asked last, so the game's table wins for ids both know. The engine's default
	// shader, its answer for an unknown id, is exchanged for the game's default skinning.
	CShader* pEngine = CShaderFactory::GetShader(id);
	return pEngine == &m_Default ? &m_DefaultSkinning : pEngine;
}

void ResetOutlineColors() {
	static const SOutlineColor s_aDefaults[OUTLINE_COLOR_COUNT] = {
		{0, 0, 0, 0}, {0, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1},
		{1, 0, 1, 1}, {1, 0.5f, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 0.5f, 0.5f, 1}, {0.5f, 1, 0.5f, 1},
		{0.5f, 0.5f, 1, 1}, {1, 1, 0.5f, 1}, {0.5f, 1, 1, 1}, {1, 0.5f, 1, 1}, {1, 1, 0.75f, 1},
		{0.75f, 0.75f, 0.75f, 1}, {0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.5f, 1}, {0.5f, 0.5f, 0, 1},
		{0.5f, 0, 0.5f, 1}, {0.5f, 0.25f, 0.5f, 1}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 1}, {1, 0, 0, 1},
		{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
	// Entry 25 is skipped and keeps its present colour, so a loaded or set value survives a reset;
	// its row in the defaults only keeps the later rows at their index.
	for (UI32 i = 0; i < OUTLINE_COLOR_COUNT; ++i)
		if (i != 25)
			s_aOutlineColors[i] = s_aDefaults[i];
}

void LoadOutlineColors(const DBRef& node) {
	if (!node.IsValid())
		return;
	for (UI32 i = 0; i < OUTLINE_COLOR_COUNT; ++i) {
		char key[24];
		// Two digits with a leading zero: index 7 gives "RGB_STENCIL07". That is 13 characters and
		// the terminator, well within the buffer.
		std::snprintf(key, sizeof(key), "RGB_STENCIL%02u", i);
		const Color4 c = node.GetColor4(key, Color4(1.0f, 1.0f, 1.0f, 1.0f));
		// Entry 0 is loaded like the others, while SetOutlineColor refuses it. Fields are copied
		// by name because Color4 is built as (a, r, g, b) and the table is (r, g, b, a).
		s_aOutlineColors[i] = {c.r, c.g, c.b, c.a};
	}
}

void SetOutlineColor(UI32 uiIndex, const Color4& color) {
	if (uiIndex >= 1 && uiIndex < OUTLINE_COLOR_COUNT)
		s_aOutlineColors[uiIndex] = {color.r, color.g, color.b, color.a};
}

// Relies on SOutlineColor being four Reals in a row, so the table reads as 32 * 4 = 128 floats.
// The pointer is to static storage: later changes of colours show through it.
const float* GetOutlineColorTable() { return &s_aOutlineColors[0].r; }

Color4 GetOutlineColor(UI32 uiIndex) {
	if (uiIndex >= OUTLINE_COLOR_COUNT)
		return Color4(0.0f, 0.0f, 0.0f, 0.0f);
	const SOutlineColor& c = s_aOutlineColors[uiIndex];
	// Turns the table's r, g, b, a back into the constructor's a, r, g, b.
	return Color4(c.a, c.r, c.g, c.b);
}

} // namespace vorn
