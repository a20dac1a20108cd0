/*
 * UITutorialDirector.h: CUITutorialDirector, the part of every gameplay
 * interface that decides once per frame what the player is being guided
 * towards, and tells the screens through UI command lines: which base-camp
 * stations may be opened and which are marked, the notification's message,
 * the speech hints of stations and the highlighted buttons.
 *
 * Each frame builds a decision (SUIHintState) from scratch: during the
 * scripted tutorial from the campaign's story phase and its counts, else
 * from the contextual hint rules (UIHints.cpp): the world map's warnings
 * and the base camp's hint of the day. Lines go out only when the decision
 * differs from the one applied last. Nothing of the tutorial's progress is
 * kept here: it is worked out again every frame from the campaign, so it
 * survives saving and loading; the few persistent facts are flags of the
 * campaign's "ui" node, whose keys are plain names only.
 *
 * A plain member of its gameplay interface, shut down by the interface's
 * destructor while the interface's commands are still registered. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CSimulation;

// A station and either a text key (speech hint) or a button name.
struct SUIHintPair {
	String m_Station;
	String m_Value;
};

// One decision of the director.
struct SUIHintState {
	// Empty: every station may be opened.
	TArray<String> m_aAvailable;
	// Empty: no station is marked.
	TArray<String> m_aAttention;
	// The speaker's image name; empty with the text key for no message.
	String m_Portrait;
	String m_Message;
	// The "ui" flag that dismissing sets, or "nodismiss".
	String m_DismissKey;
	// 1: the message counts as dismissed once it is replaced.
	UI8 m_uHint = 0;
	// 1: set from outside (ShowHintMessage); later frames keep it.
	UI8 m_uExternal = 0;
	TArray<SUIHintPair> m_aStationHints;
	TArray<SUIHintPair> m_aButtonHints;

	bool operator==(const SUIHintState& other) const;
	bool operator!=(const SUIHintState& other) const { return !(*this == other); }
	void ClearMessage();
};

// The director's contexts, as the gameplay interfaces pass them.
enum EUIDirectorContext : I32 {
	UI_CONTEXT_BASECAMP = 1,
	UI_CONTEXT_WORLD_MAP = 2,
	UI_CONTEXT_MISSION = 4,
};

class CUITutorialDirector {
public:
	CUITutorialDirector() {}
	CUITutorialDirector(const CUITutorialDirector&) = delete;
	CUITutorialDirector& operator=(const CUITutorialDirector&) = delete;

	// One frame in that context (EUIDirectorContext). Without a campaign or
	// a story phase the frame ends before anything is applied, and the last
	// lines stay in force. The time step is not used.
	void Update(I32 context, Real dt);
	// An outside message (the mission's "ui_notify", its objectives): it
	// stays, frame after frame, until the director shows a message of its
	// own or another outside message arrives.
	void ShowHintMessage(const String& portrait, const String& textKey, const String& dismissKey, UI8 hint);
	// Applies the empty decision: every station open again, every hint and
	// the message withdrawn. Nothing when nothing is applied.
	void Shutdown();

	const SUIHintState& GetApplied() const { return m_Applied; }
	const SUIHintState& GetPending() const { return m_Pending; }

	// ---- the base-camp rules and their counts (UIHints.cpp); each reads the
	// application's simulation afresh, 0 without one.
	// Assigns portrait, text key and station only when a rule matches; the
	// dismiss key always ends as the text key. Writes the day counters.
	void SelectBaseCampHint(String& portrait, String& textKey, String& station, String& dismissKey);
	UI32 CountPointsOfInterest() const;
	UI32 CountGearUpgrades() const;
	UI32 CountUnseenRecruits() const;
	UI32 GetPriorityUnreadMailCount() const;
	UI32 GetPriorityClaimableMailCount() const;
	UI32 CountHospitalCandidates() const;
	UI32 CountTreatmentCandidates() const;
	UI32 CountFreeEvolveSlots() const;

	// The flag under a plain key (IsPlainUIKey); false for any other key.
	static bool ReadFlag(const DBRef& ui, const String& key);

private:
	// What the world-map tracking found this frame only.
	struct SFrameEvents {
		bool bEnteredSwamp = false;
		bool bNewTrauma = false;
	};

	void SetTutorialMessage(const char* portrait, const char* textKey);
	void SetHint(const char* portrait, const char* textKey, const char* dismissKey);
	void ClearPendingHints();
	void ApplyHints();
	void DecideTutorial(CSimulation& sim, const String& phase, I32 context, const DBRef& ui);
	SFrameEvents TrackWorldMap(CSimulation& sim);
	void DecideWorldMapHint(CSimulation& sim, const DBRef& ui, const SFrameEvents& events);
	void DecideBaseCampHint(CSimulation& sim, const String& phase, const DBRef& ui);

	SUIHintState m_Applied;
	SUIHintState m_Pending;
	String m_LastBiome;
	UI8 m_uInSwamp = 0;
	UI8 m_uTraumaActive = 0;
	UI8 m_uTraumaSeen = 0;
};

} // namespace vorn
