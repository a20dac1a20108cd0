// CGameObject: the entity's notifications, the console's object command and
// the flow scripts' queries.
#include "engine/platform/EngineGameApp.h"
#include "engine/core/io/Log.h"
#include "engine/scene/anim/SGAnimation.h"
#include "game/world/character/CharacterMessages.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectLink.h"

namespace vorn {

namespace {

// The engine's text-to-integer reading: blanks and tabs skipped, "0x" (any
// case) for hexadecimal, else an optional sign and decimal digits.
I32 WordToInt(const String& word) {
	// Reading stops at the first character that fits no digit, so "3abc" gives 3 and a word
	// without digits gives 0.
	const char* p = word.GetText();
	while (*p == ' ' || *p == '\t')
		++p;
	if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
		UI32 value = 0;
		for (p += 2;; ++p) {
			const char c = *p;
			UI32 digit = 0;
			if (c >= '0' && c <= '9')
				digit = UI32(c - '0');
			else if (c >= 'a' && c <= 'f')
				digit = UI32(c - 'a' + 10);
			else if (c >= 'A' && c <= 'F')
				digit = UI32(c - 'A' + 10);
			else
				break;
			// The sum is unsigned, so a number too long for 32 bits wraps round instead of
			// overflowing a signed integer.
			value = value * 16 + digit;
		}
		return I32(value);
	}
	bool bNegative = false;
	if (*p == '-' || *p == '+')
		bNegative = *p++ == '-';
	UI32 value = 0;
	for (; *p >= '0' && *p <= '9'; ++p)
		value = value * 10 + UI32(*p - '0');
	return bNegative ? I32(0u - value) : I32(value);
}

bool Is(const String& word, const char* text) { return word.Equals(String(text), true); }

// The application's console log, where the object command's messages go.
void PrintToConsole(const char* text) {
	CEngineGameApp* pApp = EngineApp();
	// Without an application or a console log the message is dropped. The text goes through "%s"
	// so that a percent sign in it is printed and not read as a format.
	if (ILog* pLog = pApp ? pApp->GetConsoleLog() : nullptr)
		pLog->Printf("%s", text);
}

} // namespace

void CGameObject::OnWorldMessage(CWorldMsg& msg) {
	// An object without a link takes no message at all: the return comes before the base class
	// gets its turn.
	if (!GetLink())
		return;
	const CObjectCreator* pCreator = msg.GetCreator();
	// The class id is compared first because the static_cast below has no check of its own.
	// Messages of another class go to the base.
	if (!pCreator || pCreator->GetClassId() != Notify_GameObjectState::s_Creator.GetClassId()) {
		CWorldObject::OnWorldMessage(msg);
		return;
	}
	const Notify_GameObjectState& state = static_cast<const Notify_GameObjectState&>(msg);
	const String& name = state.m_strState;
	CSGAnimation* pAnimation = GetAnimationNode();
	// An index of 0 or more also proves that pAnimation is not null, which is why the branches
	// below test progress alone.
	const I32 progress = pAnimation ? pAnimation->FindAnimation("progress") : -1;
	CGameWorld* pWorld = GetGameWorld();
	if (Is(name, "dormant")) {
		SetDormant(state.m_bValue);
	} else if (Is(name, "on")) {
		TurnOn(nullptr, state.m_bInstant);
	} else if (Is(name, "off")) {
		TurnOff(state.m_bInstant);
	} else if (Is(name, "captured")) {
		// The capture is over: the running effect is let go and the progress animation paused
		// before the captured effect plays at the footprint's centre, along the object's third
		// axis.
		m_spCapturingFX.Release();
		if (progress >= 0)
			pAnimation->Pause(progress);
		const DBRef captured = m_pObjectDef ? m_pObjectDef->GetLinkedNode(GAME_OBJECT_FX_CAPTURED) : DBRef();
		if (pWorld && captured.IsValid())
			pWorld->GetEffects().PlayFX(
				captured, m_vFootprintCentre, GetWorldTransform().Row(2), this, nullptr, nullptr);
	} else if (Is(name, "capturing")) {
		// A false value breaks the capture off and starts nothing new.
		if (!state.m_bValue) {
			if (progress >= 0)
				pAnimation->Pause(progress);
			m_spCapturingFX.Release();
			return;
		}
		const DBRef capturing = m_pObjectDef ? m_pObjectDef->GetLinkedNode(GAME_OBJECT_FX_CAPTURING) : DBRef();
		// A repeated "capturing" message keeps the effect that already runs, but the progress
		// animation below starts over each time.
		if (pWorld && capturing.IsValid() && !m_spCapturingFX) {
			m_spCapturingFX = pWorld->GetEffects().CreateFX(capturing);
			if (m_spCapturingFX && m_spModel && m_spModel->GetSpatial()) {
				const Matrix43 world = GetWorldTransform();
				m_spCapturingFX->SetPosition(world.Row(3));
				m_spCapturingFX->SetDirection(world.Row(2));
			}
		}
		if (progress >= 0) {
			pAnimation->ResetAll();
			pAnimation->Play(progress);
		}
	}
}

bool CGameObject::HandleCommand(const TArray<String>& words) {
	// The verb is the third word and its arguments follow from words[3] on, so a shorter line is
	// refused.
	if (words.GetCount() < 3)
		return false;
	const String& verb = words[2];
	if (Is(verb, "dormant")) {
		IGameObjectLink* pLink = GetLink();
		// The state is changed on the link and not on the object itself. Without an argument the
		// point becomes inert; for an object that is no capture point the verb does nothing and
		// still counts as handled.
		if (pLink && pLink->IsCapturePoint())
			pLink->SetInert(words.GetCount() > 3 ? WordToInt(words[3]) != 0 : true);
	} else if (Is(verb, "on")) {
		TurnOn(nullptr, false);
	} else if (Is(verb, "off")) {
		TurnOff(false);
	} else if (Is(verb, "anim")) {
		// An object without any animation has no sequence of that name
		// either: whoever typed the line hears so rather than nothing.
		CSGAnimation* pAnimation = GetAnimationNode();
		if (!pAnimation) {
			PrintToConsole("No such animation sequence.\r\n");
			return true;
		}
		const I32 index = pAnimation->FindAnimation(words.GetCount() > 3 ? words[3] : String());
		if (index < 0) {
			PrintToConsole("No such animation sequence.\r\n");
			return false;
		}
		// A fifth word that reads as 0 lets the other sequences run on beside the new one; if it
		// is absent or another number, they are reset first.
		if (!(words.GetCount() > 4 && WordToInt(words[4]) == 0))
			pAnimation->ResetAll();
		pAnimation->Play(index);
	} else if (Is(verb, "emissive_fx")) {
		// Without a path the empty string brings back the definition's own effect, see
		// SetObjectFX.
		SetObjectFXPath(words.GetCount() > 3 ? words[3] : String());
	}
	// A verb that matched no branch ends here too, and so is reported as handled.
	return true;
}

I32 CGameObject::QueryValue(const TArray<String>& words) {
	if (words.GetCount() < 2)
		return 0;
	const String& query = words[1];
	// Unknown queries and those that lack the "Is" prefix answer 0, the same as a plain no.
	if (query.GetLength() < 2 || !query.StartsWith("Is", true))
		return 0;
	if (Is(query, "IsBroken"))
		return m_bBreakable && m_bBroken ? 1 : 0;
	if (Is(query, "IsStateOn"))
		return IsIntact() ? 1 : 0;
	return 0;
}

} // namespace vorn
