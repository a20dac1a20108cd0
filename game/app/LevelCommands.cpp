// The in-game commands that act on the level's objects: spawn points,
// signals, animations and effects.
#include "engine/core/text/StringUtil.h"
#include "game/app/App.h"
#include "game/app/AppCommands.h"
#include "game/app/InGameCommands.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorld.h"

#include <cmath>
#include <string>

namespace vorn {

namespace {

// The command word is not counted. The test for an empty list matters because the count is
// unsigned: 0 - 1 would wrap to a huge number and pass the minimum checks below.
UI32 LevelArgCount(const Event_UserCommand& e) { return e.args && e.args->GetCount() > 0 ? e.args->GetCount() - 1 : 0; }

// A name ending in "*" selects every entry starting with the rest.
bool IsPrefixPattern(const String& word, String& prefix) {
	// The empty test must come first, since the index of the last character is the length minus
	// one.
	if (word.IsEmpty() || word.GetText()[word.GetLength() - 1] != '*')
		return false;
	// "door_*" gives the prefix "door_", and "*" alone gives an empty one. When the word is no
	// pattern, prefix is left untouched.
	prefix = String(std::string(word.GetText(), size_t(word.GetLength() - 1)).c_str());
	return true;
}

bool StartsWithIgnoringCase(const String& text, const String& prefix) { return text.StartsWith(prefix.GetText(), true); }

// The centre of the tile under the point, at that tile's floor height.
Vec3f TileCentre(CTileMap& map, const Vec3f& point) {
	// Tiles are one unit wide. Floor rather than truncation keeps negative coordinates in their
	// own tile: 3.7 gives 3.5 and -0.2 gives -0.5. Floor heights are stored in 1/256 units, so 384
	// means 1.5.
	const Real x = std::floor(point.x) + 0.5f;
	const Real z = std::floor(point.z) + 0.5f;
	const Real y = Real(map.FindCell(tilemap::MakeCellKey(x, z)).m_iFloorHeight) / 256.0f;
	return Vec3f(x, y, z);
}

} // namespace

// The base class has a single list, so the index plays no part. An override that offers more lists
// must raise GetSignalListCount to match, as SignalObjects asks for each index below that count.
DBRef CInGameCommands::GetSignalList(I32 index) const {
	(void)index;
	return m_pWorld ? m_pWorld->GetLocators().GetItemsNode() : DBRef();
}

void CInGameCommands::SpawnPointCommand(Event_UserCommand& e, CDBConsole& reply) {
	if (!m_pWorld || !HasCommandArg(e, 1))
		return;
	const String& word = CommandArg(e, 1);
	CDBGameLocatorContainer& locators = m_pWorld->GetLocators();
	TArray<db::CDBGameLocator*> selected;
	String prefix;
	const bool bPattern = IsPrefixPattern(word, prefix);
	// Matches are gathered before any is acted on, so the child list is not being walked while
	// objects spawn or despawn. Children that are not locators are skipped. A pattern without
	// matches ends silently, whereas an unknown exact name gets a reply.
	if (bPattern) {
		const DBRef list = locators.GetItemsNode();
		for (I32 i = 0; i < list.GetChildCount(); ++i) {
			const DBRef child = list.GetChild(i);
			db::CDBGameLocator* pLocator = AsGameLocator(child);
			if (pLocator && StartsWithIgnoringCase(child.GetName(), prefix))
				selected.Add(pLocator);
		}
	} else if (db::CDBGameLocator* pLocator = AsGameLocator(locators.FindItem(word))) {
		selected.Add(pLocator);
	} else {
		const char* name = e.id == GAMECMD_SPAWN ? "spawn" : e.id == GAMECMD_UNSPAWN ? "unspawn" : e.id == GAMECMD_SMITE ? "smite" : "respawn";
		reply.Printf("%s : Spawnpoint %s not found.\r\n", name, word.GetText());
		return;
	}
	for (UI32 i = 0; i < selected.GetCount(); ++i) {
		db::CDBGameLocator* pLocator = selected[i];
		switch (e.id) {
		case GAMECMD_SPAWN:
			m_pWorld->SpawnLocator(pLocator, false);
			break;
		case GAMECMD_UNSPAWN:
			m_pWorld->DespawnLocator(pLocator);
			break;
		case GAMECMD_RESPAWN:
			if (!pLocator->IsSpawned()) {
				m_pWorld->DespawnLocator(pLocator);
				m_pWorld->SpawnLocator(pLocator, false);
			}
			break;
		default: // smite
			if (!pLocator->IsSpawned()) {
				if (!bPattern)
					reply.Printf("smite : %s is not spawned.\r\n", word.GetText());
				return;
			}
			break;
		}
	}
}

bool CInGameCommands::HandleLightCommand(Event_UserCommand& e) {
	if (!HasCommandArg(e, 1) || !m_pWorld)
		return false;
	const String& target = CommandArg(e, 1);
	// "mission" and "light" are reserved targets tested before the level's objects, so an object
	// of either name cannot be reached by its exact name. A mission signal counts as delivered
	// whatever the flow machine does with it.
	if (target.Equals(String("mission"), true)) {
		m_pWorld->GetFlowMachine().Trigger(CommandArg(e, 2));
		return true;
	}
	if (target.Equals(String("light"), true)) {
		// A malformed or unknown light request fails here and does not go on to the objects.
		if (LevelArgCount(e) != 3)
			return false;
		db::CDBGameLight* pLight = m_pWorld->GetLights().FindLight(CommandArg(e, 2));
		if (!pLight)
			return false;
		// Words other than "on" and "toggle" switch the light off. So "signal light lamp toggle"
		// turns a lit lamp off and a dark one on.
		const String& mode = CommandArg(e, 3);
		if (mode.Equals(String("on"), true))
			pLight->SetOn(true);
		else if (mode.Equals(String("toggle"), true))
			pLight->SetOn(!pLight->IsOn());
		else
			pLight->SetOn(false);
		return true;
	}
	return SignalObjects(e);
}

bool CInGameCommands::SignalObjects(Event_UserCommand& e) {
	// The level objects named, or every one whose name starts with the
	// pattern's prefix, take the command's words.
	const String& target = CommandArg(e, 1);
	// The copy starts at word 0, so an object's HandleCommand sees "signal" at 0, the target at 1
	// and the parameters from 2 on.
	TArray<String> words;
	for (UI32 i = 0; HasCommandArg(e, i); ++i)
		words.Add(CommandArg(e, i));
	String prefix;
	const bool bPattern = IsPrefixPattern(target, prefix);
	bool bReached = false;
	auto Signal = [&words, &bReached](db::CDBGameLocator* pLocator) {
		CWorldObject* pObject = pLocator ? pLocator->GetWorldObject() : nullptr;
		// The kind test has to stay ahead of the static_cast, which checks nothing itself. Objects
		// of other kinds do not count as reached.
		if (!IsKindOf(pObject, &CGameObject::s_ClassDesc))
			return;
		static_cast<CGameObject*>(pObject)->HandleCommand(words);
		bReached = true;
	};
	// A pattern goes through each list, but an exact name stops at the first list where it reaches
	// an object. With "door" in two lists, "door" can signal just the first while "door*" signals
	// both. An exact match without a game object does not end the search.
	for (I32 i = 0; i < GetSignalListCount(); ++i) {
		const DBRef list = GetSignalList(i);
		if (bPattern) {
			for (I32 c = 0; c < list.GetChildCount(); ++c) {
				const DBRef child = list.GetChild(c);
				if (StartsWithIgnoringCase(child.GetName(), prefix))
					Signal(AsGameLocator(child));
			}
			continue;
		}
		Signal(AsGameLocator(list.FindChild(target)));
		if (bReached)
			return true;
	}
	return bReached;
}

void CInGameCommands::AnimationCommand(Event_UserCommand& e, CDBConsole& reply) {
	// The words used are object, animation, number and event name, in that order, as in
	// "anim_event gate open 12 creak", so four are needed.
	if (e.id == GAMECMD_ANIM_EVENT && LevelArgCount(e) < 4) {
		reply.Printf("Invalid arguments.\r\n");
		return;
	}
	if (!m_pWorld)
		return;
	CSGAnimation* pNode = nullptr;
	const TArray<TWeakRef<CSGAnimation>>& nodes = m_pWorld->GetAnimations();
	// The world holds weak references, so an entry whose node is gone gives null and is skipped.
	// The first node with the name wins.
	for (UI32 i = 0; i < nodes.GetCount() && !pNode; ++i)
		if (CSGAnimation* pCandidate = nodes[i].Get(); pCandidate && pCandidate->GetName().Equals(CommandArg(e, 1), true))
			pNode = pCandidate;
	if (!pNode) {
		reply.Printf("No such animation object.\r\n");
		return;
	}
	const I32 instance = pNode->FindAnimation(CommandArg(e, 2));
	if (instance < 0) {
		reply.Printf("No such animation sequence.\r\n");
		return;
	}
	switch (e.id) {
	case GAMECMD_ANIM: {
		// Leaving the word out means exclusive; only a word whose number is 0 lets the node's
		// other animations go on.
		const bool bExclusive = !HasCommandArg(e, 3) || CommandArg(e, 3).ToInt() != 0;
		TArray<String> words;
		words.Add(CommandArg(e, 1));
		words.Add(CommandArg(e, 2));
		HandleUICommand("anim", words);
		// The reset must come before Play, or it would also undo the animation just started.
		if (bExclusive)
			pNode->ResetAll();
		pNode->Play(instance);
		pNode->Update(0);
		break;
	}
	case GAMECMD_ANIM_PAUSE:
		pNode->Pause(instance);
		break;
	case GAMECMD_ANIM_STOP:
		pNode->Stop(instance);
		break;
	default:
		pNode->AddEvent(instance, CommandArg(e, 4), ParseFloat(CommandArg(e, 3).GetText(), nullptr));
		break;
	}
}

// Play and stop find the place by the same steps, which is how a stop reaches what a play started:
// by definition and node for a bound effect, otherwise by the nearest one within 0.0001 of the
// position. A change to one lookup must keep the two alike.
void CInGameCommands::EffectCommand(Event_UserCommand& e, CDBConsole& reply) {
	const bool bPlay = e.id == GAMECMD_PLAYFX;
	const char* name = bPlay ? "playfx" : "stopfx";
	if (LevelArgCount(e) < 2) {
		reply.Printf("%s : Too few arguments.\r\n", name);
		return;
	}
	const DBRef definition = CEngineGameApp::GetDBRef(CommandArg(e, 1).GetText());
	if (definition.IsNull()) {
		reply.Printf("%s: Effect '%s' is not valid.\r\n", name, CommandArg(e, 1).GetText());
		return;
	}
	if (!m_pWorld)
		return;
	CGameEffects& effects = m_pWorld->GetEffects();
	const String& place = CommandArg(e, 2);
	bool bFound = false;
	bool bStarted = false;
	// A non-zero third word names a scene node and binds the effect to it. Otherwise a locator is
	// tried first, then a scene node of that name, and only a position and direction are used.
	if (HasCommandArg(e, 3) && CommandArg(e, 3).ToInt() != 0) {
		CSGObject* pNode = SG::Find(m_pWorld->GetSceneRoot(), place.GetText());
		if (pNode) {
			bFound = true;
			bStarted = bPlay;
			if (bPlay)
				effects.PlayOnObject(definition, pNode);
			else
				effects.Remove(effects.FindBound(definition, pNode));
		}
	} else {
		Vec3f position;
		Vec3f direction(1, 0, 0);
		db::CDBGameLocator* pLocator = AsGameLocator(m_pWorld->GetLocators().FindItem(place));
		if (pLocator) {
			bFound = true;
			if (CWorldObject* pObject = pLocator->GetWorldObject()) {
				// Row 3 of the matrix is the translation and row 2 the object's own z axis, which
				// serves as its facing.
				const Matrix43 world = pObject->GetWorldTransform();
				position = world.Row(3);
				direction = world.Row(2);
			} else {
				position = TileCentre(m_pWorld->GetTileMap(), pLocator->GetPosition());
				const Vec3f to = TileCentre(m_pWorld->GetTileMap(), pLocator->GetLookAtPoint()) - position;
				// When both points lie in one tile the difference is zero, and the default
				// direction (1, 0, 0) is kept instead of dividing by zero. From (3.5, 0, 3.5) to
				// (3.5, 0, 6.5) the squared length is 9 and the direction becomes (0, 0, 1).
				if (to.LengthSq() > 0.0001f)
					direction = to * (1.0f / to.Length());
			}
		} else if (CSGObject* pNode = SG::Find(m_pWorld->GetSceneRoot(), place.GetText())) {
			bFound = true;
			const Matrix43 world = SG::ComposeWorldMatrix(pNode);
			position = world.Row(3);
			direction = world.Row(2);
		}
		if (bFound) {
			bStarted = bPlay;
			if (bPlay)
				effects.PlayFX(definition, position, direction, nullptr, nullptr, nullptr);
			else
				effects.Remove(effects.FindNearest(definition, position, 0.0001f));
		}
	}
	if (!bFound) {
		reply.Printf("%s: Locator '%s' not found in scene.\r\n", name, place.GetText());
		return;
	}
	// Only a play whose place was found is recorded. The words are copied from 1 on, without the
	// command, because RunWithWords puts its own command word in front and so restores the same
	// positions.
	if (bStarted) {
		TArray<String> words;
		for (UI32 i = 1; i <= LevelArgCount(e); ++i)
			words.Add(CommandArg(e, i));
		m_aPlayedFx.Add(words);
	}
}

} // namespace vorn
