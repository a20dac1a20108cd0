// The small texts the campaign keeps in its saved state and parses again on
// every use: tag lists ("veteran2, wounded-1"), the claim lists of mail
// cards ("cash 100, mission m1") with and without a balance row, and the
// save-slot summary line. The input is split at its first two line ends
// into a list, a second list and a line; every parser and list operation
// runs over them, and tag counts must stay within their bounds.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/sim/round/SimSlotSummary.h"
#include "game/scenario/TagList.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/mail/SimMailClaim.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vorn;

namespace {

void CheckTags(const String& list) {
	const TArray<STag> tags = ParseTagList(list);
	for (UI32 i = 0; i < tags.GetCount(); ++i) {
		const I32 count = tags[i].Count();
		if (count < TAG_COUNT_MIN || count > TAG_COUNT_MAX || count == 0)
			std::abort();
		(void)tags[i].ToString();
	}
}

struct SBalance {
	TSmartPtr<CDatabase> m_spDb;
	DBRef m_Row;
	SBalance() : m_spDb(new CDatabase()) {
		m_Row = m_spDb->GetRoot().GetOrCreateChild("balance");
		m_Row.SetI32("bio", 50);
		m_Row.SetI32("data", 0);
		m_Row.SetI32("tech", -300);
		m_Row.SetI32("cash", 2147483647);
		m_Row.SetI32("funding", -2147483647 - 1);
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 8192)
		return 0;
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t first = input.find('\n');
	const size_t second = first == std::string::npos ? std::string::npos : input.find('\n', first + 1);
	const String list(input.substr(0, first).c_str());
	const String other(first == std::string::npos ? "" : input.substr(first + 1, second - first - 1).c_str());
	const String line(second == std::string::npos ? "" : input.substr(second + 1).c_str());

	// Tag lists.
	CheckTags(list);
	(void)STag(list).ToString();
	String added = list;
	AddTags(added, other);
	CheckTags(added);
	String merged = list;
	MergeCommaList(merged, other);
	RemoveCommaItems(merged, other);
	AppendCommaItem(merged, line);
	(void)HasTag(list, other);
	(void)HasAllTags(list, other);
	(void)HasAnyTag(added, other);
	(void)SplitCommaList(line);

	// Claim lists, scaled by a balance row and by none.
	static SBalance* s_pBalance = new SBalance();
	TSmartPtr<CSimMailRef> spMail(new CSimMailRef());
	(void)spMail->ParseClaims(list, DBConstRef(s_pBalance->m_Row));
	(void)spMail->ParseClaims(other, DBConstRef());

	// The save-slot summary.
	const SSimMetaInfo info = ParseSimMetaInfo(line);
	(void)info;
	return 0;
}
