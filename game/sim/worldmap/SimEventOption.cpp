// Event options: the option record, adding one to an event and executing
// the one the player picked.
#include "game/sim/worldmap/SimEventOption.h"

#include "engine/core/containers/Array.h"
#include "game/sim/operatives/SimEffectKinds.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"

#include <string.h>

namespace vorn {

// Stores the choices a world-map event offers, builds the two console lines each one carries, and
// runs the choice the player picked. AddOption turns an option's parts into a child of the event's
// options node, and its position there becomes the index in its command line. ExecuteOption takes
// that index back, looks the option up and, by category, spends an operative's card charge or a
// squad item before it applies the effect, evacuates or camps. The value getters read health,
// morale, exposure and rewards from the event-effect definition that the option names, through the
// simulation, so the option itself holds no numbers.
VORN_DEFINE_SIMNODE(CSimEventOption, CSimCard, "sEvO", "sim_EventOption");

namespace {

const char kSpeechCommandPrefix[] = "sim speech \"";

// A character that would end or escape the quoted word of a console line,
// or break the line.
bool IsUnsafeQuotedChar(char c) {
	// The unsigned copy keeps bytes from 0x80 up, such as the 0xC3 of a UTF-8 letter, out of the
	// control range; as a signed char they would be negative.
	const unsigned char u = static_cast<unsigned char>(c);
	return c == '"' || c == '\\' || u < 0x20u || u == 0x7Fu;
}

bool IsSafeQuotedText(const char* text, I32 length) {
	for (I32 i = 0; i < length; ++i)
		if (IsUnsafeQuotedChar(text[i]))
			return false;
	return true;
}

} // namespace

// The setters write by key while the getters return these members, so each key here must match the
// one its setter uses. A fresh option has the category "invalid", which matches no special branch
// of ExecuteOption.
CSimEventOption::CSimEventOption() : m_bDisabled(false) {
	SimBindKey(*this, "category", "invalid", &m_strCategory);
	SimBindKey(*this, "operative", "", &m_strOperative);
	SimBindKey(*this, "consumable", "", &m_strConsumable);
	SimBindKey(*this, "effect", "", &m_strEffect);
	SimBindKey(*this, "command", "", &m_strCommand);
	SimBindKey(*this, "speech_command", "", &m_strSpeechCommand);
	SimBindKey(*this, "disabled", false, &m_bDisabled);
}

CSimEventOption::~CSimEventOption() {}

CSimEventOption* CSimEventOption::FromWeakRef(const TWeakRef<CDBNode>& ref) {
	CDBNode* pNode = ref.Get();
	// The reference is typed to the base node, so the class is checked before the downcast.
	return IsKindOf(pNode, &CSimEventOption::s_ClassDesc) ? static_cast<CSimEventOption*>(pNode) : nullptr;
}

TWeakRef<CDBNode> CSimEventOption::MakeWeakRef(const CSimEventOption* pOption) {
	return TWeakRef<CDBNode>(const_cast<CSimEventOption*>(pOption));
}

// ---- names and command lines ---------------------------------------------------------------

String CSimEventOption::MakeName(const String& category, const String& operative, const String& consumable) {
	String name(category);
	name.Append("_");
	name.Append(operative);
	// Without a consumable, "class" and "ana" give "class_ana"; with "kit" the name is
	// "class_ana_using_kit".
	if (!consumable.IsEmpty()) {
		name.Append("_using_");
		name.Append(consumable);
	}
	return name;
}

String CSimEventOption::MakeCommand(I32 index) {
	String command;
	command.Format("sim event_option %d", index);
	return command;
}

String CSimEventOption::MakeSpeechCommand(const String& operative, const String& speechTags, bool bDisabled) {
	// The tags are replaced before the check, so for a disabled option only the operative's name
	// can make the result empty.
	const String tags(bDisabled ? String("disabled") : speechTags);
	if (!IsSafeQuotedText(operative.GetText(), operative.GetLength()) || !IsSafeQuotedText(tags.GetText(), tags.GetLength()))
		return String();
	String command;
	command.Format("sim speech \"%s\" \"%s\" 1", operative.GetText(), tags.GetText());
	return command;
}

// Walks the line once. In a 26-character line with the operative "ana" and the tags "happy", the
// first word starts at 12 and its closing quote is at 15, the second word starts at 18 and closes
// at 23, which leaves exactly three characters: the quote, a space and the 1. Any change to the
// format in MakeSpeechCommand must be made here too, or GetSafeSpeechCommand returns empty text
// for the new lines.
bool CSimEventOption::IsSpeechCommand(const String& text) {
	// sim speech "<operative>" "<tags>" 1
	const I32 prefix = I32(sizeof(kSpeechCommandPrefix) - 1);
	if (!text.StartsWith(kSpeechCommandPrefix))
		return false;
	const char* p = text.GetText() + prefix;
	const char* pEnd = text.GetText() + text.GetLength();
	const char* pClose = static_cast<const char*>(memchr(p, '"', size_t(pEnd - p)));
	// The search stops at the first quote, so this check is left to catch backslashes and control
	// characters, a zero byte among them.
	if (!pClose || !IsSafeQuotedText(p, I32(pClose - p)))
		return false;
	p = pClose + 1;
	if (pEnd - p < 2 || p[0] != ' ' || p[1] != '"')
		return false;
	p += 2;
	pClose = static_cast<const char*>(memchr(p, '"', size_t(pEnd - p)));
	if (!pClose || !IsSafeQuotedText(p, I32(pClose - p)))
		return false;
	// An exact length, not a minimum, so nothing may follow the 1.
	return pEnd - pClose == 3 && pClose[1] == ' ' && pClose[2] == '1';
}

String CSimEventOption::GetSafeCommand(I32 index) const {
	// The stored line is never run: the index says all it may say.
	return MakeCommand(index);
}

String CSimEventOption::GetSafeSpeechCommand() const {
	return IsSpeechCommand(m_strSpeechCommand) ? m_strSpeechCommand : String();
}

// ---- values of the event effect ------------------------------------------------------------

DBConstRef CSimEventOption::GetEffectNode() const {
	CSimulation* pSim = GetOperativeSimulation();
	if (!pSim || m_strEffect.IsEmpty())
		return DBConstRef();
	return DBConstRef(FindSimChild(pSim->GetEventEffects(), m_strEffect.GetText(), &CDBNode::s_ClassDesc));
}

bool CSimEventOption::KeepsEventOpen() const {
	CSimulation* pSim = GetOperativeSimulation();
	if (!pSim)
		return false;
	// A card that is found decides alone: when it answers false, the effect's own
	// "keep_event_open" is not consulted.
	if (const CSimOperativeEffect* pCard = pSim->FindOperativeEffect(m_strEffect.GetText()))
		return pCard->KeepsEventOpen();
	return GetEffectNode().GetBool("keep_event_open", false);
}

TSimResources<DBConstRef> CSimEventOption::GetRewards() const {
	CSimulation* pSim = GetOperativeSimulation();
	// The severity comes from the simulation's current event, not from the event that holds this
	// option.
	const CSimEvent* pCurrent = pSim && pSim->HasCampaign() ? pSim->GetCurrentEvent() : nullptr;
	if (!pCurrent)
		return TSimResources<DBConstRef>();
	return TSimResources<DBConstRef>(GetEffectNode(), pSim->GetRewardBalance(pCurrent->GetSeverity()));
}

I32 CSimEventOption::GetHealth() const { return GetEffectNode().GetI32("health", 0); }

I32 CSimEventOption::GetMorale() const { return GetEffectNode().GetI32("morale", 0); }

I32 CSimEventOption::GetExposure() const {
	CSimulation* pSim = GetOperativeSimulation();
	const CSimEvent* pCurrent = pSim && pSim->HasCampaign() ? pSim->GetCurrentEvent() : nullptr;
	return pCurrent ? pCurrent->GetEffectExposure(GetEffectNode()) : 0;
}

// ---- the event's side -------------------------------------------------------------------------

CSimEventOption* CSimEvent::AddOption(const String& category, const String& operative, const String& title,
									  const String& description, const String& consumable, bool bDisabled,
									  const String& item, const String& effect, const String& speechTags) {
	const String name = CSimEventOption::MakeName(category, operative, consumable);
	const DBRef options = GetOrCreateOptionsNode();
	const DBRef child = options.CreateChild("sim_EventOption", name.GetText());
	if (!IsKindOf(child.GetNode(), &CSimEventOption::s_ClassDesc))
		return nullptr;
	CSimEventOption* pOption = static_cast<CSimEventOption*>(child.GetNode());
	pOption->SetCategory(category);
	pOption->SetOperative(operative);
	pOption->SetConsumable(consumable);
	pOption->SetTitle(title);
	pOption->SetDescription(description);
	pOption->SetDisabled(bDisabled);
	pOption->SetItem(item);
	pOption->SetEffect(effect);
	// The count is read after the child was created: with three children the command is "sim
	// event_option 2", the zero-based index ExecuteOption expects.
	pOption->SetCommand(CSimEventOption::MakeCommand(options.GetChildCount() - 1));
	// Without tags no speech line is set, even for a disabled option.
	if (!speechTags.IsEmpty())
		pOption->SetSpeechCommand(CSimEventOption::MakeSpeechCommand(operative, speechTags, bDisabled));
	return pOption;
}

namespace {

// Takes one of the item from the squad; true when one was there to take.
bool TakeConsumable(CSimSquad* pSquad, const String& item) {
	if (!pSquad || item.IsEmpty() || pSquad->GetItemCount(item.GetText(), false) == 0)
		return false;
	pSquad->AddItems(item.GetText(), -1);
	return true;
}

void GiveBackConsumable(CSimSquad* pSquad, const String& item, bool bTaken) {
	if (pSquad && bTaken)
		pSquad->AddItems(item.GetText(), 1);
}

// Matches anywhere in the category and is case-sensitive: "squad_evac" counts, "Evac" does not.
bool ContainsEvac(const String& category) {
	return category.GetLength() >= 4 && strstr(category.GetText(), "evac") != nullptr;
}

} // namespace

// Returns 0 when the choice was refused or had no effect, and nonzero when it took hold.
I32 CSimEvent::ExecuteOption(I32 index) {
	// Must come before the cast: -1 would turn into the index 4294967295.
	if (index < 0)
		return 0;
	CSimEventOption* pOption = ModOption(UI32(index));
	if (!pOption || pOption->IsDisabled())
		return 0;
	CSimulation* pSim = Simulation();
	if (!pSim || !pSim->HasCampaign())
		return 0;
	// The effect may end the event turn and clear the list that holds this
	// event and its options (evacuation): both stay alive for the call.
	const CDBNodePtr spHoldEvent(this);
	const CDBNodePtr spHoldOption(pOption);
	// Copies, so that the later steps compare and pass the values as they were before the effect
	// ran.
	const String category(pOption->GetCategory());
	const String operative(pOption->GetOperative());
	const String consumable(pOption->GetConsumable());
	const String effect(pOption->GetEffect());
	const String item(pOption->GetItem());

	// For these categories the consumable names an operative effect card, not a squad item, and
	// the squad's stock is not touched.
	if (category == String("trait") || category == String("mutation") || category == String("class")) {
		CSimStation* pBarracks = pSim->GetBarracksStation();
		CSimOperative* pOperative = pBarracks ? pBarracks->FindOperative(operative.GetText()) : nullptr;
		if (!pOperative)
			return 0;
		const CSimOperativeEffect* pCard = pSim->FindOperativeEffect(consumable.GetText());
		// The charge is spent last among the checks, so a missing operative or card costs nothing.
		if (!pCard || !pCard->UseCharge(pOperative))
			return 0;
		// Camping through a card goes straight to the camp event: ApplyEffect is not called and
		// the option is not disabled here.
		if (effect == String("set_camp")) {
			pSim->SetState(SIMSTATE_WORLD_MAP);
			pSim->OnCampEvent();
			return 1;
		}
		// The effect is aimed at "squad", not at the operative who paid the charge, and the card
		// decides whether the event stays open.
		const I32 result = ApplyEffect(effect, String("squad"), item, pCard->KeepsEventOpen());
		// A card of unlimited charges (a negative count) is never used up.
		if (SimChargesSpent(*pCard, pOperative))
			pOption->SetDisabled(true);
		return result;
	}

	CSimSquad* pSquad = pSim->GetSquad();
	if (ContainsEvac(category)) {
		const bool bTaken = TakeConsumable(pSquad, consumable);
		pSim->SetState(SIMSTATE_WORLD_MAP);
		const TArray<String> noArguments;
		const I32 result = pSim->Command_Evac(noArguments);
		// A refused evacuation keeps the extraction it would have used.
		if (!result)
			GiveBackConsumable(pSim->GetSquad(), consumable, bTaken);
		return result;
	}

	const bool bTaken = TakeConsumable(pSquad, consumable);
	const I32 result = ApplyEffect(effect, operative, item, false);
	if (!result) {
		// Nothing happened: the supply is not spent and the option stays as it was.
		GiveBackConsumable(pSim->GetSquad(), consumable, bTaken);
		return 0;
	}
	// A camp option stays enabled and reports 1 whatever nonzero value the effect returned; the
	// others are used up by one success.
	if (!(category == String("camp"))) {
		pOption->SetDisabled(true);
		return result;
	}
	pSim->SetState(SIMSTATE_WORLD_MAP);
	pSim->OnCampEvent();
	return 1;
}

} // namespace vorn
