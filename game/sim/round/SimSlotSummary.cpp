// The save-slot summary: the line the simulation writes for every campaign
// save and the reader the save-slot screens use.
#include "game/sim/round/SimSlotSummary.h"

#include "engine/core/reflection/MetaConvert.h"
#include "engine/platform/time/TimeDevice.h"
#include "game/sim/SimSettings.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// Writes the campaign's state as one line of key=value pairs and reads such a line back into a
// plain record. Writing starts in GetMetaInfo and goes through the two AppendField overloads, the
// numeric one using this digit writer. Reading needs no campaign and matches pairs by key, so
// their order does not matter. The two sides share nothing but the key names, so a key renamed on
// one side must be renamed on the other.
void AppendDecimal(String& line, UI64 value) {
	// 2^64 has 20 digits.
	char aDigits[21];
	I32 n = 0;
	// Testing after the first pass makes 0 come out as one digit. Digits arrive lowest first, 305
	// as 5, 0, 3, and are reversed below.
	do {
		aDigits[n++] = char('0' + value % 10);
		value /= 10;
	} while (value != 0 && n < 20);
	char aText[21];
	for (I32 i = 0; i < n; ++i)
		aText[i] = aDigits[n - 1 - i];
	line.Append(aText, n);
}

void AppendField(String& line, const char* key, const String& value, bool bFirst = false) {
	if (!bFirst)
		line.Append(",");
	line.Append(key);
	line.Append("=");
	line.Append(value);
}

void AppendField(String& line, const char* key, UI64 value, bool bFirst = false) {
	if (!bFirst)
		line.Append(",");
	line.Append(key);
	line.Append("=");
	AppendDecimal(line, value);
}

// Only the space character is trimmed; tabs stay part of the value.
String TrimSpaces(const String& text) {
	const char* p = text.GetText();
	I32 begin = 0, end = text.GetLength();
	while (begin < end && p[begin] == ' ')
		++begin;
	while (end > begin && p[end - 1] == ' ')
		--end;
	String out;
	out.Assign(p + begin, end - begin);
	return out;
}

} // namespace

SSimMetaInfo ParseSimMetaInfo(const String& line) {
	SSimMetaInfo info;
	const TArray<String> pieces = line.Split(",");
	for (UI32 i = 0; i < pieces.GetCount(); ++i) {
		const TArray<String> parts = pieces[i].Split("=");
		// "story=a=b" splits into three parts, so story keeps its default. Keys are not trimmed:
		// "hq =2" matches no branch.
		if (parts.GetCount() != 2)
			continue;
		const String& key = parts[0];
		const String& value = parts[1];
		if (key == String("date"))
			info.date = TextToUInt64(value);
		else if (key == String("story"))
			info.story = TrimSpaces(value);
		else if (key == String("hq"))
			info.hq = value.ToInt();
		else if (key == String("ops"))
			info.ops = value.ToInt();
		else if (key == String("max_ops"))
			info.max_ops = value.ToInt();
		else if (key == String("round"))
			info.round = value.ToInt();
		else if (key == String("settings"))
			info.settings = TrimSpaces(value);
	}
	return info;
}

String CSimulation::GetMetaInfo() {
	CSimStation* pHeadquarter = GetHeadquarterStation();
	CSimStation* pBarracks = GetBarracksStation();
	String settings = GetSettings().GetName();
	// The fallback equals the default in SSimMetaInfo, so a reader gets the same name whether or
	// not the field was present.
	if (settings.IsEmpty())
		settings = String("easy");

	String line;
	AppendField(line, "date", GetTimeDevice()->GetDateWord(), true);
	AppendField(line, "story", GetStoryPhase());
	// A station that does not exist is written as 0 instead of being left out, so the line carries
	// all seven keys.
	AppendField(line, "hq", UI64(pHeadquarter ? pHeadquarter->GetEfficiencyLevel() : 0));
	AppendField(line, "ops", UI64(pBarracks ? pBarracks->GetOperativeCount() : 0));
	AppendField(line, "max_ops", UI64(pBarracks ? pBarracks->GetMaxCapacity() : 0));
	AppendField(line, "round", UI64(RoundProgress()));
	AppendField(line, "settings", settings);
	return line;
}

SSimMetaInfo CSimulation::ParseMetaInfo(const String& text) { return ParseSimMetaInfo(text); }

} // namespace vorn
