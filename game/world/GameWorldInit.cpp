// CGameWorld: the set-up from a level node and the two graphics console
// commands, "set_detaillevel" and "set_3dres".
#include "game/world/GameWorld.h"

#include <cstring>

#include "engine/core/math/Saturate.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/cull/SGCuller.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/world/scene/GameCuller.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/objects/SceneClone.h"

namespace vorn {

namespace {

// What one detail level sets: SetDetailLevel copies a row into the environment and hands the
// particle budget and factor to the particle manager as well.
struct SDetailLevelRow {
	I32 m_iQualityClass;
	Real m_fRange;
	I32 m_iSizeValue;
	I32 m_iLightMapSize;
	bool m_bSwitches;
	UI32 m_uiParticleBudget;
	Real m_fParticleFactor;
};

// Indexed by detail level, 0 to 2. SetDetailLevel clamps to the last index with a literal 2, so
// adding a row means changing that clamp and the parser's limit too.
constexpr SDetailLevelRow kGameWorldDetailRows[3] = {
	{1, 50.0f, 1024, 64, false, 500, 0.5f},
	{2, 75.0f, 1024, 128, true, 1000, 1.0f},
	{3, 100.0f, 2048, 256, true, 1500, 1.0f},
};

// Event_UserCommand::dispatched once a world answered the command.
constexpr UI8 kGameWorldCommandAnswered = 2;

const char* const kDetailLevelError = "set_detaillevel - ERROR: use low, medium, high OR 0,1,2\r\n";

// The argument as a level: decimal digits (saturating, so a long number
// reads as a large one and is refused) or one of the three words.
enum class EDetailArg { Level, TooHigh, Invalid };

// Tries the word as a number first, then as a name. level is written only when the result is
// Level. "2" gives level 2, "12" is TooHigh, and "-1" or an empty word falls through to the names
// and ends as Invalid.
EDetailArg ParseDetailLevelArg(const String& word, I32& level) {
	const char* psz = word.GetText();
	if (!word.IsEmpty()) {
		UI64 value = 0;
		bool bDigits = true;
		for (const char* p = psz; *p; ++p) {
			if (*p < '0' || *p > '9') {
				bDigits = false;
				break;
			}
			// Once past 1000 the value stops growing, so a long number cannot overflow: "99999"
			// goes 9, 99, 999, 9999 and stays at 9999, still above 2.
			value = value > 1000 ? value : value * 10 + UI64(*p - '0');
		}
		if (bDigits) {
			if (value > 2)
				return EDetailArg::TooHigh;
			level = I32(value);
			return EDetailArg::Level;
		}
	}
	static const char* const kWords[3] = {"low", "medium", "high"};
	for (I32 i = 0; i < 3; ++i)
		if (word == String(kWords[i])) {
			level = i;
			return EDetailArg::Level;
		}
	return EDetailArg::Invalid;
}

// Keeps a scale within 0.1 to 1: 0 becomes 0.1 and 3 becomes 1. The test is written so that NaN,
// which fails it, also ends as 0.1.
Real ClampResolution(Real v) { return v >= 0.1f ? (v <= 1.0f ? v : 1.0f) : 0.1f; }

I32 CurrentDetailLevel() {
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	return pHost ? pHost->GetGfxDetailLevel() : 1;
}

DBRef ProfileSettings() {
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	return pHost ? pHost->GetProfileSettings() : DBRef();
}

// One line per mesh, shader and program in the order the frame first drew
// them, with the count of its calls; the engine's default shader is marked,
// since whatever it draws takes neither the game's materials nor its light.
void PrintDrawList(ILog& reply) {
	CRender* pRender = CRender::Get();
	if (!pRender) {
		reply.Printf("drawlist : No render device.\r\n");
		return;
	}
	const TArray<SDrawListEntry>& entries = pRender->GetDrawList().GetLastFrame();
	// Parallel arrays, one element per distinct line: the index of the entry that first showed it
	// and its number of calls. Entries A, B, A give firsts 0, 1 and counts 2, 1.
	TArray<UI32> firsts, counts;
	for (UI32 i = 0; i < entries.GetCount(); ++i) {
		const SDrawListEntry& e = entries[i];
		UI32 k = 0;
		for (; k < firsts.GetCount(); ++k) {
			const SDrawListEntry& f = entries[firsts[k]];
			// Compared as text, so equal names held at different addresses still fall into one
			// line. The shader name is a pointer and must not be null here.
			if (!std::strcmp(f.m_szLabel, e.m_szLabel) && !std::strcmp(f.m_pszShader, e.m_pszShader) &&
				!std::strcmp(f.m_szVertex, e.m_szVertex) && !std::strcmp(f.m_szFragment, e.m_szFragment))
				break;
		}
		if (k == firsts.GetCount()) {
			firsts.Add(i);
			counts.Add(0);
		}
		++counts[k];
	}
	reply.Printf("drawlist : %u calls of %u meshes\r\n", entries.GetCount(), firsts.GetCount());
	for (UI32 k = 0; k < firsts.GetCount(); ++k) {
		const SDrawListEntry& e = entries[firsts[k]];
		reply.Printf(" %s %s %s %s x%u%s\r\n", e.m_szLabel[0] ? e.m_szLabel : "-", e.m_pszShader,
			e.m_szVertex[0] ? e.m_szVertex : "-", e.m_szFragment[0] ? e.m_szFragment : "-", counts[k],
			e.m_bDefault ? " DEFAULT" : "");
	}
	if (const UI32 dropped = pRender->GetDrawList().GetLastFrameDropped())
		reply.Printf(" (%u more calls not kept)\r\n", dropped);
}

} // namespace

// Order matters: m_Level is set before ResolveAbsolute reads it, and the scene nodes are collected
// and given layers only once CWorld::Init has succeeded. When that fails, the commands are already
// registered and m_Level already names the new level.
bool CGameWorld::Init(const DBRef& level) {
	CDatabase* pDatabase = level.GetDatabase();
	if (pDatabase) {
		pDatabase->RegisterCommand(COMMAND_3D_RESOLUTION, "set_3dres", "Set 3D resoluteion. Eg: set_3dres 1.0 0.5",
			m_CommandListener, this, &CGameWorld::OnUserCommand);
		pDatabase->RegisterCommand(COMMAND_DETAIL_LEVEL, "set_detaillevel", "Set rendering quality. low, medium or high",
			m_CommandListener, this, &CGameWorld::OnUserCommand);
		pDatabase->RegisterCommand(COMMAND_DRAW_LIST, "drawlist",
			"List the meshes the last frame drew and the shader and program of each.", m_CommandListener, this,
			&CGameWorld::OnUserCommand);
	}
	GetErrorsNode().RemoveChildren(nullptr);
	m_Level = level;
	const DBRef environment = level.FindChild("environment");
	if (!CWorld::Init(environment))
		return false;

	if (m_spCollision)
		m_spCollision->SetMaterial(0, 0.9f);
	m_TileMap.SetEditBrush(ResolveAbsolute("/edit.brush"));
	if (IsKindOf(m_pObjectGroup, &CGameCuller::s_ClassDesc)) {
		static_cast<CGameCuller*>(m_pObjectGroup)->SetClipSource(this, 1, Vec2f(2.0f, 2.0f));
		m_TileMap.SetSceneNode(m_pObjectGroup);
	} else {
		m_TileMap.SetSceneNode(m_spSceneRoot);
	}
	SetDetailLevel(CurrentDetailLevel());
	m_spSwingTrails = MakeRef<CSwingTrailManager>();
	m_spSwingTrails->Init(64, ResolveAbsolute("/swingtrails"));
	// Emptied first so that a second Init does not keep entries from the earlier scene.
	m_aAnimations.RemoveAll();
	SG::ForEach(m_spSceneRoot, &CGameWorld::CollectAnimation, &m_aAnimations);
	// A baked scene's animated nodes live in its merged cells, which are
	// the culler's entries and no children of it.
	if (IsKindOf(m_pObjectGroup, &CSGCuller::s_ClassDesc))
		for (const CSGCuller::Dynamic* pEntry = static_cast<CSGCuller*>(m_pObjectGroup)->GetFirstEntry(); pEntry;
			 pEntry = pEntry->GetNext())
			if (CSGObject* pObject = pEntry->m_spObject; pObject && (pObject->GetFlags() & CGameCuller::SG_FLAG_MERGED))
				SG::ForEach(pObject, &CGameWorld::CollectAnimation, &m_aAnimations);

	// Gives the scene layers to children whose mask is still 0; a mask already set is kept.
	for (UI32 i = 0; i < m_spSceneRoot->GetChildCount(); ++i) {
		CSGObject* pChild = m_spSceneRoot->GetChild(i);
		if (!pChild)
			continue;
		// The group spawned objects join keeps no layer of its own: its mask
		// would hold characters out of the passes after the scene's (the
		// custom-draw and tinted ones), so its scene children take it.
		if (IsKindOf(pChild, &CSGCuller::s_ClassDesc) || pChild == m_pObjectGroup) {
			const CSGGroup* pCuller = static_cast<const CSGGroup*>(pChild);
			for (UI32 k = 0; k < pCuller->GetChildCount(); ++k) {
				CSGObject* pInner = pCuller->GetChild(k);
				if (pInner && pInner->GetLayerMask() == 0)
					pInner->SetLayerMask(GAME_WORLD_SCENE_LAYERS);
			}
		} else if (pChild->GetLayerMask() == 0) {
			pChild->SetLayerMask(GAME_WORLD_SCENE_LAYERS);
		}
	}

	ReadLevel(DBRef(m_Level));

	const DBRef backdrop = environment.FindChild("backdrop");
	if (backdrop.IsValid()) {
		CEngineGameApp* pApp = EngineApp();
		backdrop.LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0);
		m_spBackdrop = CloneSceneObject(backdrop.GetResource(), true);
	}
	m_aCustomDraw.RemoveAll();
	m_AudioZones.Init(this, AUDIO_ZONE_COUNT, m_iAudioPresetIndex, AUDIO_ZONE_CELL);
	return true;
}

// Asks the application first and falls back to the root of the level's own database; with neither,
// the result is an empty reference. Needs m_Level, which Init sets before its first call here.
DBRef CGameWorld::ResolveAbsolute(const char* path) const {
	const DBRef node = CEngineGameApp::GetDBRef(path);
	if (node.IsValid())
		return node;
	CDatabase* pDatabase = m_Level.GetDatabase();
	return pDatabase ? pDatabase->GetRoot().ResolvePath(path) : DBRef();
}

// Callback for SG::ForEach. pAnimations must point to an array of weak animation references, since
// the cast is unchecked. The references being weak, the list does not keep a removed node alive.
void CGameWorld::CollectAnimation(CSGObject* pNode, void* pAnimations) {
	if (IsKindOf(pNode, &CSGAnimation::s_ClassDesc))
		static_cast<TArray<TWeakRef<CSGAnimation>>*>(pAnimations)->Add(
			TWeakRef<CSGAnimation>(static_cast<CSGAnimation*>(pNode)));
}

void CGameWorld::OnUserCommand(Event_UserCommand& e) {
	// Every live world hears the command (the application keeps the world
	// map's beside the state's): the first one answers and stores it, each
	// applies it to its own environment.
	const bool bFirst = e.dispatched != kGameWorldCommandAnswered;
	e.dispatched = kGameWorldCommandAnswered;
	CEngineGameApp* pApp = EngineApp();
	// Only the first world replies, on the console that sent the command or else in the
	// application's log. With neither, pReply is null and a valid command still takes effect
	// silently.
	ILog* pReply = !bFirst ? nullptr : e.console ? static_cast<ILog*>(e.console) : pApp ? pApp->GetConsoleLog() : nullptr;
	// Argument 0 is the command word: "set_3dres 1.0 0.5" has three entries and gives 2. Testing
	// for an empty list first keeps the unsigned subtraction from wrapping.
	const UI32 argCount = e.args && e.args->GetCount() > 0 ? e.args->GetCount() - 1 : 0;
	switch (e.id) {
	case COMMAND_DETAIL_LEVEL: {
		I32 level = 0;
		const EDetailArg result = argCount == 1 ? ParseDetailLevelArg((*e.args)[1].text, level) : EDetailArg::Invalid;
		// A number above 2 ends here with no reply and no change, unlike an unknown word.
		if (result == EDetailArg::TooHigh)
			return;
		if (result == EDetailArg::Invalid) {
			if (pReply) {
				pReply->Printf("%s", kDetailLevelError);
				pReply->Printf("  current detaillevel is %d\r\n", int(CurrentDetailLevel()));
			}
			return;
		}
		if (pReply)
			pReply->Printf("set_detaillevel( %d )\r\n", int(level));
		IGameWorldAppHost* pHost = GetGameWorldAppHost();
		const DBRef settings = bFirst ? ProfileSettings() : DBRef();
		if (settings.IsValid())
			settings.SetI32("gfx_detaillevel", level);
		if (pHost && bFirst)
			pHost->SetGfxDetailLevel(level);
		SetDetailLevel(level);
		break;
	}
	case COMMAND_3D_RESOLUTION: {
		if (argCount != 2) {
			if (pReply)
				pReply->Printf("set_3dres - ERROR: use set_3dres x y. Range [ 0 - 1.0 ]\r\n");
			return;
		}
		// Out-of-range values are pulled in rather than refused: "set_3dres 3 0" gives 1 and 0.1.
		// The scale belongs to the platform, so worlds after the first only set the same values
		// again.
		const Real x = ClampResolution(ParseFloat((*e.args)[1].text.GetText(), nullptr));
		const Real y = ClampResolution(ParseFloat((*e.args)[2].text.GetText(), nullptr));
		if (CPlatform* pPlatform = Platform())
			pPlatform->Set3DScale(x, y);
		const DBRef settings = bFirst ? ProfileSettings() : DBRef();
		if (settings.IsValid())
			settings.SetVec2("gfx_3dres", Vec2f(x, y));
		break;
	}
	case COMMAND_DRAW_LIST:
		if (pReply)
			PrintDrawList(*pReply);
		break;
	default:
		break;
	}
}

void CGameWorld::SetDetailLevel(I32 level) {
	// The cast to unsigned makes a negative level a huge number, so -1 as well as 7 ends at row 2,
	// the highest.
	const UI32 row = UI32(level) > 2 ? 2 : UI32(level);
	// An unchanged level leaves before the releases, so the shadow target and light map are not
	// rebuilt for nothing. It also leaves the particle manager untouched.
	if (m_spEnv->m_iDetailLevel == I32(row))
		return;
	// Both are made again at their next use, in the new size.
	m_spEnv->m_spShadowTarget.Release();
	m_spEnv->m_spLightMap.Release();
	const SDetailLevelRow& values = kGameWorldDetailRows[row];
	m_spEnv->m_iDetailLevel = I32(row);
	m_spEnv->m_iQualityClass = values.m_iQualityClass;
	m_spEnv->m_fRange = values.m_fRange;
	m_spEnv->m_iSizeValue = values.m_iSizeValue;
	m_spEnv->m_iLightMapSize = values.m_iLightMapSize;
	m_spEnv->m_iParticleBudget = I32(values.m_uiParticleBudget);
	m_spEnv->m_fParticleFactor = values.m_fParticleFactor;
	// The switches move together: off at level 0, on at 1 and 2.
	for (UI8& bSwitch : m_spEnv->m_abQualitySwitches)
		bSwitch = values.m_bSwitches ? 1 : 0;
	if (CParticleManager* pParticles = GetEventParticles()) {
		pParticles->SetMaxParticles(values.m_uiParticleBudget);
		pParticles->m_fRateScale = values.m_fParticleFactor;
	}
}

} // namespace vorn
