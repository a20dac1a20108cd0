// A trait's "ui_hints" text, which content and mods write: read into the
// likes and dislikes a property card names. Any bytes: no crash, at most
// one tag a list, and no tag that is empty or still holds a separator.
#include "game/ui/operative/OpPropertyContainerKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vorn;

namespace {

void CheckHintTags(const TArray<String>& tags) {
	if (tags.GetCount() > 1)
		std::abort();
	for (UI32 i = 0; i < tags.GetCount(); ++i) {
		const String& tag = tags[i];
		if (tag.IsEmpty())
			std::abort();
		for (I32 c = 0; c < tag.GetLength(); ++c)
			if (tag[c] == ',' || tag[c] == ' ')
				std::abort();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 8192)
		return 0;
	const std::string input(reinterpret_cast<const char*>(data), size);
	const SOpTraitTags tags = UIOpPropertyContainer_Traits::ParseHints(String(input.c_str()));
	CheckHintTags(tags.m_aLikes);
	CheckHintTags(tags.m_aDislikes);
	return 0;
}
