/*
 * SimMailClaim.h: the claim lists of mail cards, short texts such as
 * "cash 100, mission m1, veteran2" that say what a mail demands and what it
 * gives, parsed into SMailClaim entries. The mail record (CSimMailRef,
 * SimMail.h) checks, counts, pays and fulfils them; this header holds only
 * the parsed form. Parsing keeps nothing: every call reads the text anew.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

// The numbers are shared with the mail client screens, which show
// requirements and rewards by kind; 8 is unused.
enum EMailClaim : I32 {
	MAILCLAIM_CASH = 0,
	MAILCLAIM_BIO = 1,
	MAILCLAIM_DATA = 2,
	MAILCLAIM_TECH = 3,
	MAILCLAIM_FUNDING = 4,
	MAILCLAIM_UPGRADE = 5,
	MAILCLAIM_FACTION_PROGRESS = 6,
	MAILCLAIM_MISSION = 7,
	MAILCLAIM_ADVANCE = 9,
	MAILCLAIM_ENDGAME = 10,
	MAILCLAIM_UNLOCK = 11,
	MAILCLAIM_LOCK = 12,
	MAILCLAIM_TAG = 13,
	MAILCLAIM_TIMEOUT = 14,
	MAILCLAIM_STORY_ONLY = 15,
};

struct SMailClaim {
	EMailClaim kind = MAILCLAIM_TAG;
	// Faction, station, mission, phase or tag, by kind; "brakmoor" for funding.
	String name;
	// Scaled resource amount, level, progress or the card's timeout, by kind.
	I32 amount = 0;
};

typedef TArray<SMailClaim> MailClaimList;

} // namespace vorn
