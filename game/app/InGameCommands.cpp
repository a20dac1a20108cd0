// The in-game commands' table, their dispatch and the commands that do not
// act on the level's objects (those are in LevelCommands.cpp).
#include "game/app/InGameCommands.h"

#include "engine/core/math/Saturate.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/console/Token.h"
#include "game/app/App.h"
#include "game/app/AppCommands.h"
#include "game/app/Profile.h"
#include "engine/audio/PlaySample.h"
#include "game/ui/style/UIStyles.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace vorn {

// Rows stand in registration order, not in the order of the ids, so an id is never an index into
// this table. The array's size is fixed by kInGameCommandCount: a row too many does not compile,
// while a row too few leaves a zeroed entry with id 0, which is GAMECMD_RESPAWN, and a null name.
// Change the count together with the rows.
const SInGameCommandDef kInGameCommands[kInGameCommandCount] = {
	{GAMECMD_EDITUI, "editui", "(Ingame) Editor UI command."},
	{GAMECMD_EDITUI_PLUS, "+editui", "(Ingame) Editor UI command."},
	{GAMECMD_EDITUI_MINUS, "-editui", "(Ingame) Editor UI command."},
	{GAMECMD_EDITUI_ON, "editui_on", "(Ingame) Turn ON Editor UI."},
	{GAMECMD_EDITUI_OFF, "editui_off", "(Ingame) Turn OFF Editor UI."},
	{GAMECMD_EDITUI_SWITCH, "editui_switch", "(Ingame) Switch Editor UI."},
	{GAMECMD_INV, "inv", "(Ingame) inv [actor=local_actor]"},
	{GAMECMD_GIVE, "give", "(Ingame) give <item> [actor=local_actor]"},
	{GAMECMD_ANIM, "anim", "<object> <anim> [exclusive=true]"},
	{GAMECMD_ANIM_PAUSE, "anim_pause", "<object> <anim>"},
	{GAMECMD_ANIM_STOP, "anim_stop", "<object> <anim>"},
	{GAMECMD_ANIM_EVENT, "anim_event", "<event> <keyframe>"},
	{GAMECMD_SIGNAL, "signal", "<object> <params>"},
	{GAMECMD_PLAYSND, "playsnd", "<sample> <vol> <pitch> <fade_in>"},
	{GAMECMD_STOPSND, "stopsnd", "<sample> <fade_out>"},
	{GAMECMD_PLAYFX, "playfx", "<fx> <locator> [locator_is_scene_object=false]"},
	{GAMECMD_STOPFX, "stopfx", "<fx> <locator> [locator_is_scene_object=false]"},
	{GAMECMD_SKIP_TO_CUTSCENE_END, "skip_to_cutscene_end", ""},
	{GAMECMD_SEQUENCE_DONE, "sequence_done", ""},
	{GAMECMD_RELOAD_PARTICLES, "reload_particles", "..."},
	{GAMECMD_RELOAD_LIGHTS, "reload_lights", "..."},
	{GAMECMD_RB, "rb", "..."},
	{GAMECMD_RUI, "rui", "Reload UI styles (uigame.hxx)"},
	{GAMECMD_RTOD, "rtod", "Reload time of day (timeofday.hxx)"},
	{GAMECMD_SET_TIMEOFDAY, "set_timeofday", "..."},
	{GAMECMD_SET_LIGHTNING, "set_lightning", "..."},
	{GAMECMD_SPAWN, "spawn", "spawn <spawn_point_name>"},
	{GAMECMD_RESPAWN, "respawn", "respawn <spawn_point_name>"},
	{GAMECMD_UNSPAWN, "unspawn", "unspawn <spawn_point_name>"},
	{GAMECMD_SMITE, "smite", "smite <spawn_point_name>"},
	{GAMECMD_FACTION, "faction", "faction <src> <target> <bState> <bTwoWay>"},
	{GAMECMD_SET_CHANNEL, "set_channel", "Set channel to float value."},
	{GAMECMD_CAMERA_SET, "camera_set", "camera_set <camera_name> <bool - adjust_for_aspect_ratio>"},
	{GAMECMD_WWW, "www", "www <web address to open>"},
	{GAMECMD_RESET_PROFILE, "reset_profile", "Resets profile"},
	{GAMECMD_RESET_PROFILE_AND_RESTART, "reset_profile_and_restart", "Reset profile and restart game"},
	{GAMECMD_GIVE_ACHIEVEMENT, "give_achievement", "give_achievement <achievement_name>"},
	{GAMECMD_SHOW_ACHIEVEMENT, "show_achievement", "show_achievement"},
	{GAMECMD_FORCED_QUIT, "forced_quit", "Force the app to close."},
	{GAMECMD_QUIT_NICE, "quit_nice", "Force the app to close without crashing."},
	{GAMECMD_MUSIC, "music", "music <dbref-playlist>"},
	{GAMECMD_BUILD_SDF, "build_sdf", ""},
	{GAMECMD_BUILD_ERROR_LIST, "build_error_list", ""},
	{GAMECMD_FIX_ERROR, "fix_error", ""},
};

// Each row is registered with the same listener, object and method, so OnUserCommand can tell the
// commands apart only by e.id.
void RegisterInGameCommands(CApp& app, CInGameCommands& commands) {
	for (const SInGameCommandDef& def : kInGameCommands)
		app.GetDatabase()->RegisterCommand(
			def.iId, def.pszName, def.pszHelp, commands.m_Listener, &commands, &CInGameCommands::OnUserCommand);
}

// Removal goes by the listener the rows share, so no id or name has to be given here.
void UnregisterInGameCommands(CApp& app, CInGameCommands& commands) {
	app.GetDatabase()->RemoveCommandListener(commands.m_Listener);
}

namespace {

// Arguments after the command word.
UI32 ArgCount(const Event_UserCommand& e) { return e.args && e.args->GetCount() > 0 ? e.args->GetCount() - 1 : 0; }

// The fallback stands in only for an absent word. A word that is there but is no number yields
// whatever ParseFloat makes of it, so a caller that cannot take NaN has to test for it. Index 1 is
// the first word after the command.
Real FloatArg(const Event_UserCommand& e, UI32 index, Real fallback) {
	return HasCommandArg(e, index) ? ParseFloat(CommandArg(e, index).GetText(), nullptr) : fallback;
}

// Does not check that the word was given. The result can be null, and SoundCommand tests for that
// before it uses the reference.
DBRef PathArg(const Event_UserCommand& e, UI32 index) { return CEngineGameApp::GetDBRef(CommandArg(e, index).GetText()); }

} // namespace

// Dispatches by id for console input and for the events RunWithWords builds. Replies go to the
// console named in the event, or to the application's when it names none. The world may be null,
// so each case that uses it directly tests it first, and the helper methods make their own check.
void CInGameCommands::OnUserCommand(Event_UserCommand& e) {
	CDBConsole& reply = e.console ? *e.console : m_App.GetConsole();
	CGameWorld* pWorld = m_pWorld;
	switch (e.id) {
	case GAMECMD_SPAWN:
	case GAMECMD_RESPAWN:
	case GAMECMD_UNSPAWN:
	case GAMECMD_SMITE:
		SpawnPointCommand(e, reply);
		break;
	case GAMECMD_SIGNAL:
		// The handler is virtual. In the base version false also covers a missing world or a
		// missing target word, so the failure reply appears for those too.
		if (!HandleLightCommand(e))
			reply.Printf("signal : Failed to signal object %s.\r\n", CommandArg(e, 1).GetText());
		break;
	case GAMECMD_ANIM:
	case GAMECMD_ANIM_PAUSE:
	case GAMECMD_ANIM_STOP:
	case GAMECMD_ANIM_EVENT:
		AnimationCommand(e, reply);
		break;
	case GAMECMD_PLAYFX:
	case GAMECMD_STOPFX:
		EffectCommand(e, reply);
		break;
	case GAMECMD_PLAYSND:
	case GAMECMD_STOPSND:
	case GAMECMD_MUSIC:
		SoundCommand(e);
		break;
	case GAMECMD_INV:
	case GAMECMD_GIVE:
		ActorCommand(e, reply);
		break;
	case GAMECMD_RELOAD_PARTICLES:
	case GAMECMD_RELOAD_LIGHTS:
	case GAMECMD_RUI:
	case GAMECMD_RTOD:
		ReloadCommand(e, reply);
		break;
	case GAMECMD_SET_TIMEOFDAY:
		if (pWorld)
			pWorld->ApplyEnvironment(PathArg(e, 1), CommandArg(e, 2).ToInt() != 0);
		break;
	case GAMECMD_SET_LIGHTNING:
		if (pWorld)
			pWorld->SetLightning(PathArg(e, 1), true);
		break;
	case GAMECMD_SET_CHANNEL:
		if (pWorld) {
			// A word that is no number sets 0, never NaN, which compares
			// neither above nor at or below 0 and so would never cross.
			const Real value = FloatArg(e, 2, 0);
			pWorld->SetSignal(CommandArg(e, 1).ToInt(), std::isnan(value) ? 0.0f : value);
		}
		break;
	case GAMECMD_FACTION:
		// Exactly four words are required; with three or five the command does nothing and gives
		// no reply.
		if (pWorld && ArgCount(e) == 4) {
			const I32 source = ParseWorldFaction(CommandArg(e, 1));
			const I32 target = ParseWorldFaction(CommandArg(e, 2));
			// The state word becomes relation 2 when it is a non-zero number and 0 otherwise. With
			// "faction a b 1 1" both a to b and b to a are set to 2; with "faction a b 0 0" only a
			// to b is set, to 0.
			const I32 value = CommandArg(e, 3).ToInt() != 0 ? 2 : 0;
			pWorld->SetTeamRelation(source, target, value);
			if (CommandArg(e, 4).ToInt() != 0)
				pWorld->SetTeamRelation(target, source, value);
		}
		break;
	case GAMECMD_CAMERA_SET: {
		TArray<String> words;
		words.Add(CommandArg(e, 1));
		// The second word is passed on only when it was typed, so the interface can tell an
		// omitted flag from one given as 0.
		if (HasCommandArg(e, 2))
			words.Add(CommandArg(e, 2));
		HandleUICommand("camera_set", words);
		break;
	}
	case GAMECMD_BUILD_SDF:
		if (pWorld)
			pWorld->GetTileMap().RebuildDistanceField();
		break;
	case GAMECMD_BUILD_ERROR_LIST:
		if (pWorld)
			pWorld->CheckLevel();
		break;
	case GAMECMD_FIX_ERROR:
		if (!pWorld)
			break;
		if (CommandArg(e, 1).Equals(String("all"), true))
			pWorld->FixAllErrors();
		else
			pWorld->FixErrors(PathArg(e, 1));
		// The check runs again after the repair, so that its result describes the level as it now
		// is and not as it was before.
		pWorld->CheckLevel();
		break;
	case GAMECMD_SKIP_TO_CUTSCENE_END:
		SkipToEnd();
		break;
	case GAMECMD_SEQUENCE_DONE:
		SkipToNext();
		break;
	case GAMECMD_WWW: {
		const String& word = CommandArg(e, 1);
		// The word is first looked up as the name of a string under the database root. Only when
		// that gives an empty string is the word itself opened as the address, so the command
		// takes either a setting's name or a literal address.
		String address = m_App.GetDatabase()->GetRoot().GetString(word.GetText(), EmptyString());
		if (address.IsEmpty())
			address = word;
		m_App.OpenURL(address);
		break;
	}
	case GAMECMD_RESET_PROFILE:
	case GAMECMD_RESET_PROFILE_AND_RESTART:
		// Without a save object the reset is skipped, yet the restart variant still goes on to
		// ResumeCampaign. The reset has to come first, so that the campaign resumes on the cleared
		// profile.
		if (CAppSave* pSave = m_App.GetAppSave())
			ResetProfile(*pSave);
		if (e.id == GAMECMD_RESET_PROFILE_AND_RESTART)
			m_App.ResumeCampaign();
		break;
	case GAMECMD_GIVE_ACHIEVEMENT:
		m_App.GetAchievements().Award(CommandArg(e, 1).GetText());
		break;
	case GAMECMD_SHOW_ACHIEVEMENT:
		m_App.GetAchievements().ShowUI();
		break;
	case GAMECMD_FORCED_QUIT:
	// Both commands take the same path and ask the platform to exit with code 0.
	case GAMECMD_QUIT_NICE:
		if (CPlatform* pPlatform = CPlatform::Get())
			pPlatform->RequestExit(0);
		break;
	default:
		// The editor commands, "rb" and ids of no command are accepted and
		// do nothing.
		break;
	}
}

// Builds the event a typed line would give: token 0 is the command word and words[i] becomes
// argument i + 1. For "stopfx" with two words that makes three tokens, of which ArgCount counts 2.
// Dispatch goes by the id; the name is only the text of token 0. The event points at the local
// token array, so a handler must not keep e.args after the call returns.
void CInGameCommands::RunWithWords(I32 id, const char* name, const TArray<String>& words) {
	TArray<SToken> tokens;
	SToken command;
	command.text = String(name);
	command.type = TOKEN_USER_NAME;
	tokens.Add(command);
	for (UI32 i = 0; i < words.GetCount(); ++i) {
		SToken word;
		word.text = words[i];
		word.type = TOKEN_STRING_CONSTANT;
		tokens.Add(word);
	}
	Event_UserCommand e;
	e.id = id;
	e.args = &tokens;
	e.database = m_App.GetDatabase();
	OnUserCommand(e);
}

// Each record holds all the words that followed "playfx", including the optional scene object
// flag, so EffectCommand looks the place up in the same way as when it played. A stop adds no
// record, so the list does not grow during this loop.
void CInGameCommands::StopPlayedFx() {
	for (UI32 i = 0; i < m_aPlayedFx.GetCount(); ++i)
		RunWithWords(GAMECMD_STOPFX, "stopfx", m_aPlayedFx[i]);
}

// Only the path was recorded, so each stop uses the default fade of 0.5. A sound played twice is
// listed twice and gets two stops. The stop branch of SoundCommand adds nothing to the list being
// walked.
void CInGameCommands::StopPlayedSounds() {
	for (UI32 i = 0; i < m_aPlayedSounds.GetCount(); ++i) {
		TArray<String> words;
		words.Add(m_aPlayedSounds[i]);
		RunWithWords(GAMECMD_STOPSND, "stopsnd", words);
	}
}

void CInGameCommands::SoundCommand(Event_UserCommand& e) {
	// Music is handled before the argument check because its word is optional. Without a usable
	// playlist the one linked from the mission's environment is taken, and if that is null as
	// well, NextTrack receives null, its signal to stop the music.
	if (e.id == GAMECMD_MUSIC) {
		DBRef playlist = PathArg(e, 1);
		if (playlist.IsNull())
			playlist =
				m_App.GetDatabase()->GetRoot().ResolvePath("/game.mission.environment").FollowLink("playlist", DBRef());
		NextTrack(playlist);
		return;
	}
	if (!HasCommandArg(e, 1))
		return;
	CAudioManager* pAudio = m_App.GetAudioManager();
	const String& word = CommandArg(e, 1);
	if (e.id == GAMECMD_PLAYSND) {
		const DBRef sample = PathArg(e, 1);
		if (sample.IsNull())
			return;
		// The handle is dropped: the playing list keeps the sound.
		PlaySample(pAudio, sample, FloatArg(e, 2, 1.0f), FloatArg(e, 3, 0.0f), FloatArg(e, 4, 0.0f));
		// The word is stored as typed, not as a resolved reference; StopPlayedSounds resolves it
		// again through the same PathArg. This comes after the null test, so a path that leads
		// nowhere is not recorded.
		m_aPlayedSounds.Add(word);
		return;
	}
	if (!pAudio)
		return;
	CAudioManager& audio = *pAudio;
	// After "all" the second word may be a node or a fade time. If it resolves to a node, that
	// node's sounds stop and the third word is the fade; otherwise the second word itself is read
	// as the fade for everything. So "stopsnd all" fades over 0.5, and "stopsnd all 2", where "2"
	// names no node, over 2.
	if (word == String("all")) {
		const String& path = CommandArg(e, 2);
		const DBRef node = path.IsEmpty() ? DBRef() : m_App.GetDatabase()->GetRoot().ResolvePath(path);
		if (node.IsNull())
			audio.FadeOutAll(true, ArgCount(e) >= 2 ? FloatArg(e, 2, 0.5f) : 0.5f);
		else
			audio.StopSoundAll(node, ArgCount(e) >= 3 ? FloatArg(e, 3, 0.5f) : 0.5f);
		return;
	}
	const DBRef sample = PathArg(e, 1);
	if (sample.IsValid())
		audio.StopSound(sample, FloatArg(e, 2, 0.5f));
}

void CInGameCommands::ActorCommand(Event_UserCommand& e, CDBConsole& reply) {
	// The world has no characters yet, so no locator holds an actor and
	// there is no local actor.
	const bool bInv = e.id == GAMECMD_INV;
	// The actor is the first word of "inv" but the second of "give", whose first is the item:
	// "give sword hero" looks up the locator "hero". A name that is found still ends in the reply
	// that there is no actor.
	const UI32 actorArg = bInv ? 1 : 2;
	const bool bNamed = bInv ? HasCommandArg(e, 1) : ArgCount(e) >= 2;
	if (bNamed) {
		const String& name = CommandArg(e, actorArg);
		const bool bFound = m_pWorld && m_pWorld->GetLocators().FindItem(name) != nullptr;
		if (!bFound) {
			reply.Printf(bInv ? "inv : Locator %s not found.\r\n" : "giveitem : Locator %s not found.\r\n", name.GetText());
			return;
		}
	}
	reply.Printf("%s", bInv ? "inv : No local actor.\r\n" : "give : No actor.\r\n");
}

// Old branches are deleted before their files are read again, so that entries since removed from a
// file do not live on beside the new ones. Only the time of day case needs a world.
void CInGameCommands::ReloadCommand(Event_UserCommand& e, CDBConsole& reply) {
	CDatabase* pDb = m_App.GetDatabase();
	const DBRef root = pDb->GetRoot();
	switch (e.id) {
	case GAMECMD_RELOAD_PARTICLES:
		root.ResolvePath("/particles.emitters").Delete(false);
		pDb->Import("data/db/particle*.hxx");
		root.ResolvePath("/game.fx").Delete(true);
		root.ResolvePath("/game.lights_fx").Delete(false);
		pDb->LoadText("data/db/lights_fx.hxx");
		pDb->Import("data/db/fx*.hxx");
		break;
	case GAMECMD_RELOAD_LIGHTS:
		root.ResolvePath("/game.lights").Delete(false);
		pDb->LoadText("data/db/lights.hxx");
		root.ResolvePath("/game.lights_fx").Delete(false);
		pDb->LoadText("data/db/lights_fx.hxx");
		break;
	case GAMECMD_RUI:
		reply.Printf("Reloading styles...\r\n");
		// The styles must be loaded before the hook runs, because ReapplyUIStyles is where a state
		// takes up the new ones.
		ReloadUIStyles();
		ReapplyUIStyles();
		reply.Printf("done.\r\n");
		break;
	case GAMECMD_RTOD: {
		root.ResolvePath("/game.timeofday").Delete(false);
		pDb->LoadText("data/db/timeofday.hxx");
		// The database has been reloaded by this point; without a world only applying the result
		// is left out.
		if (!m_pWorld)
			break;
		DBRef node = m_pWorld->GetLevel().FindChild("environment").FindChild("timeofday");
		const DBRef preset = node.FollowLink("preset", DBRef());
		// The level's node may link to a shared preset, which then replaces it. With no link, or a
		// link back to the node itself, the level's own values are applied.
		if (preset.IsValid() && !(preset == node))
			node = preset;
		m_pWorld->ApplyEnvironment(node, true);
		break;
	}
	default:
		break;
	}
}

} // namespace vorn
