/*
 * SimSpeech.h: speech lines, the short spoken comments of squads on the
 * world map. A line is a card ("sim_Speech") whose description is its text,
 * with the tags a speaker must hold, a display time and a flag that pushes
 * aside what the squad was about to say. The squad draws lines from its
 * speech deck with a CSpeechValidator holding the speaker's tags.
 * Cards are owned by their deck node. Main thread only.
 */
#pragma once

#include "game/sim/content/SimCard.h"

namespace vorn {

class ISimSpeech {
public:
	virtual const String& GetId() const = 0;
	virtual const String& GetTitle() const = 0;
	virtual const String& GetDescription() const = 0;
	virtual const String& GetBackground() const = 0;
	virtual const String& GetImage() const = 0;
	virtual const String& GetIcon() const = 0;

protected:
	~ISimSpeech() {}
};

// "sSpe" "sim_Speech".
class CSimSpeech : public ISimSpeech, public CSimCard {
	VORN_DECLARE_SIMNODE(CSimSpeech)

public:
	static constexpr Real DEFAULT_TIMEOUT = 3.0f;

	CSimSpeech();

	// One override answers both the speech and the card interface.
	const String& GetId() const override { return CSimCard::GetId(); }
	const String& GetTitle() const override { return CSimCard::GetTitle(); }
	const String& GetDescription() const override { return CSimCard::GetDescription(); }
	const String& GetBackground() const override { return CSimCard::GetBackground(); }
	const String& GetImage() const override { return CSimCard::GetImage(); }
	const String& GetIcon() const override { return CSimCard::GetIcon(); }

	// Tags the speaker must all hold; empty: any speaker.
	const String& GetReqTags() const { return m_strReqTags; }
	// The squad's queued lines are dropped before this one is queued.
	bool IsInstant() const { return m_bInstant; }
	// Seconds the line stays up.
	Real GetTimeout() const { return m_fTimeout; }

private:
	String m_strReqTags;
	bool m_bInstant;
	Real m_fTimeout;
};

// Accepts a speech card when its "req_tags" is empty or the speaker's tag
// list holds them all; other cards are refused. No extra copies.
class CSpeechValidator : public ICardValidator {
public:
	explicit CSpeechValidator(const String& speakerTags) : m_strTags(speakerTags) {}

	bool IsValid(const CSimCard* pCard) override;

	const String& GetTags() const { return m_strTags; }

private:
	String m_strTags;
};

} // namespace vorn
