/*
 * SimSlotSummary.h: the one-line summary that every campaign save carries
 * for the save-slot screens ("date=..,story=..,hq=..,ops=..,max_ops=..,
 * round=..,settings=.."), as written by ISimulation::GetMetaInfo, and its
 * reader. The reader needs no simulation and never fails: what it cannot
 * read keeps its default. Values are not escaped, so a story or settings
 * name holding "," or "=" does not read back.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

struct SSimMetaInfo {
	String story;
	// The packed local date: year << 48 | month << 40 | day << 32 | hour << 24
	// | minute << 16 | second << 8.
	UI64 date = 0;
	I32 hq = 0;
	I32 ops = 0;
	I32 max_ops = 0;
	I32 round = 0;
	String settings = String("easy");
};

// Keys compare case-sensitively; a key given twice keeps its last value;
// pieces that do not split into exactly a key and a value are skipped.
SSimMetaInfo ParseSimMetaInfo(const String& line);

// One campaign save as the save manager lists it: its id, its summary line,
// the progress of its newest copy and where copies of it are.
struct SSaveSlotInfo {
	String m_strName;
	String m_strInfo;
	UI64 m_uiProgress = 0;
	bool m_bInCloud = false;
	bool m_bLocal = false;
};

} // namespace vorn
