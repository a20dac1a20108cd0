/*
 * Binds the parameters of an event card to members and puts together its tag list on request. The
 * constructor ties each key to a member and gives its default, and the getters then read the
 * members directly. GetEventTags joins the card's own text with extras chosen by the simulation
 * settings, which it asks of the content host on every call.
 */
#include "game/sim/content/SimEventData.h"

#include "game/sim/content/SimContentHost.h"
#include "game/scenario/TagList.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimEventData, CSimCard, "sEvt", "sim_Event");

CSimEventData::CSimEventData()
	: m_uiSeverity(0u), m_iRoundDuration(0), m_iFunds(0), m_iBiologicalSamples(0), m_iResearchDocuments(0), m_iExperimentalTechnology(0), m_iExposure(0), m_bSafeArea(false) {
	SimBindKey(*this, "mission", "", &m_strMission);
	SimBindKey(*this, "event_tags", "", &m_strEventTagsText);
	SimBindKey(*this, "biome_requirements", "", &m_strBiomeRequirements);
	SimBindKey(*this, "zone_requirements", "", &m_strZoneRequirements);
	SimBindKey(*this, "req_tags", "", &m_strReqTags);
	SimBindKey(*this, "tag_additions", "", &m_strTagAdditions);
	SimBindKey(*this, "location_string", "", &m_strLocationString);
	// Marker and category are the only text keys here with a default that is not empty: a card
	// without them reads "map_poi_facility_a" and "invalid".
	SimBindKey(*this, "marker", "map_poi_facility_a", &m_strMarker);
	SimBindKey(*this, "category", "invalid", &m_strCategory);
	SimBindKey(*this, "severity", 0u, &m_uiSeverity);
	SimBindKey(*this, "round_duration", 0, &m_iRoundDuration);
	SimBindKey(*this, "funds", 0, &m_iFunds);
	SimBindKey(*this, "biological_samples", 0, &m_iBiologicalSamples);
	SimBindKey(*this, "research_documents", 0, &m_iResearchDocuments);
	SimBindKey(*this, "experimental_technology", 0, &m_iExperimentalTechnology);
	SimBindKey(*this, "exposure", 0, &m_iExposure);
	SimBindKey(*this, "unlock_tags", "", &m_strUnlockTags);
	SimBindKey(*this, "lock_tags", "", &m_strLockTags);
	SimBindKey(*this, "engage_title", "", &m_strEngageTitle);
	SimBindKey(*this, "engage_description", "", &m_strEngageDescription);
	SimBindKey(*this, "engage_speech_tags", "", &m_strEngageSpeechTags);
	SimBindKey(*this, "engage_target", "", &m_strEngageTarget);
	SimBindKey(*this, "engage_consume_supply", "", &m_strEngageConsumeSupply);
	SimBindKey(*this, "engage_effect", "", &m_strEngageEffect);
	SimBindKey(*this, "avoid_title", "", &m_strAvoidTitle);
	SimBindKey(*this, "avoid_description", "", &m_strAvoidDescription);
	SimBindKey(*this, "avoid_speech_tags", "", &m_strAvoidSpeechTags);
	SimBindKey(*this, "avoid_target", "", &m_strAvoidTarget);
	SimBindKey(*this, "avoid_consume_supply", "", &m_strAvoidConsumeSupply);
	SimBindKey(*this, "avoid_effect", "", &m_strAvoidEffect);
	SimBindKey(*this, "extra_count_tags", "", &m_strExtraCountTags);
	SimBindKey(*this, "safe_area", false, &m_bSafeArea);
}

String CSimEventData::GetEventTags() const {
	// Works on a copy, so the merges below extend the result and leave the bound "event_tags" text
	// alone.
	String tags(m_strEventTagsText);
	const DBConstRef settings = SimSettings();
	const CMetaData* pSettings = settings.Get();
	// Without a settings node, as when no host is installed, the card's own tags are the whole
	// answer.
	if (!pSettings)
		return tags;
	if (const String* pExtra = pSettings->GetString("extra_event_tags", nullptr))
		MergeCommaList(tags, *pExtra);
	const String* pLookup = pSettings->GetString("extra_event_tags_lookup", nullptr);
	if (!pLookup)
		return tags;
	// Each item names a parameter of this card and is not itself a tag: the lookup text
	// "req_tags,unlock_tags" merges the values of those two parameters, in that order.
	for (const String& key : SplitCommaList(*pLookup))
		if (const String* pValue = GetString(key.GetText(), nullptr))
			MergeCommaList(tags, *pValue);
	return tags;
}

} // namespace vorn
