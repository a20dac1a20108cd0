/*
 * SimEventData.h: CSimEventData ("sim_Event"), the definition of one kind of
 * world-map event: a card of the content drawn from the event decks (travel,
 * camp, loot and MIA events, points of interest) and referred to by every
 * running event through its "event_data" path. It holds the texts, targets,
 * supplies and effects of the engage and avoid choices, the resources and
 * exposure at stake, the event's tags and the places it unlocks or locks.
 * Read-only at run time, except the "mia_ops" child that the MIA
 * bookkeeping writes under the data node. Main thread only.
 */
#pragma once

#include "game/sim/content/SimCard.h"

namespace vorn {

// "sEvt" "sim_Event".
class CSimEventData : public CSimCard {
	VORN_DECLARE_SIMNODE(CSimEventData)

public:
	CSimEventData();

	// A new text: "event_tags" merged with the settings' "extra_event_tags",
	// then with this node's string parameter named by each item of the
	// settings' "extra_event_tags_lookup" (nothing for a missing one).
	String GetEventTags() const;

	// The keys, as read by the events, the option builder, the effects and
	// the simulation. "tag_additions" and "extra_count_tags" are kept for the
	// campaign's validators; nothing here reads them.
	const String& GetMission() const { return m_strMission; }
	const String& GetEventTagsText() const { return m_strEventTagsText; }
	const String& GetBiomeRequirements() const { return m_strBiomeRequirements; }
	const String& GetZoneRequirements() const { return m_strZoneRequirements; }
	const String& GetReqTags() const { return m_strReqTags; }
	const String& GetTagAdditions() const { return m_strTagAdditions; }
	const String& GetLocationString() const { return m_strLocationString; }
	const String& GetMarker() const { return m_strMarker; }
	const String& GetCategory() const { return m_strCategory; }
	UI32 GetSeverity() const { return m_uiSeverity; }
	I32 GetRoundDuration() const { return m_iRoundDuration; }
	I32 GetFunds() const { return m_iFunds; }
	I32 GetBiologicalSamples() const { return m_iBiologicalSamples; }
	I32 GetResearchDocuments() const { return m_iResearchDocuments; }
	I32 GetExperimentalTechnology() const { return m_iExperimentalTechnology; }
	I32 GetExposure() const { return m_iExposure; }
	const String& GetUnlockTags() const { return m_strUnlockTags; }
	const String& GetLockTags() const { return m_strLockTags; }
	const String& GetEngageTitle() const { return m_strEngageTitle; }
	const String& GetEngageDescription() const { return m_strEngageDescription; }
	const String& GetEngageSpeechTags() const { return m_strEngageSpeechTags; }
	const String& GetEngageTarget() const { return m_strEngageTarget; }
	const String& GetEngageConsumeSupply() const { return m_strEngageConsumeSupply; }
	const String& GetEngageEffect() const { return m_strEngageEffect; }
	const String& GetAvoidTitle() const { return m_strAvoidTitle; }
	const String& GetAvoidDescription() const { return m_strAvoidDescription; }
	const String& GetAvoidSpeechTags() const { return m_strAvoidSpeechTags; }
	const String& GetAvoidTarget() const { return m_strAvoidTarget; }
	const String& GetAvoidConsumeSupply() const { return m_strAvoidConsumeSupply; }
	const String& GetAvoidEffect() const { return m_strAvoidEffect; }
	const String& GetExtraCountTags() const { return m_strExtraCountTags; }
	bool IsSafeArea() const { return m_bSafeArea; }

private:
	String m_strMission;
	String m_strEventTagsText;
	String m_strBiomeRequirements;
	String m_strZoneRequirements;
	String m_strReqTags;
	String m_strTagAdditions;
	String m_strLocationString;
	String m_strMarker;
	String m_strCategory;
	UI32 m_uiSeverity;
	I32 m_iRoundDuration;
	I32 m_iFunds;
	I32 m_iBiologicalSamples;
	I32 m_iResearchDocuments;
	I32 m_iExperimentalTechnology;
	I32 m_iExposure;
	String m_strUnlockTags;
	String m_strLockTags;
	String m_strEngageTitle;
	String m_strEngageDescription;
	String m_strEngageSpeechTags;
	String m_strEngageTarget;
	String m_strEngageConsumeSupply;
	String m_strEngageEffect;
	String m_strAvoidTitle;
	String m_strAvoidDescription;
	String m_strAvoidSpeechTags;
	String m_strAvoidTarget;
	String m_strAvoidConsumeSupply;
	String m_strAvoidEffect;
	String m_strExtraCountTags;
	bool m_bSafeArea;
};

} // namespace vorn
