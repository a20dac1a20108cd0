// Character-to-glyph lookups of the generated fonts against the usual ways to
// map a code: a direct 65536-entry table (one load per code, the floor),
// std::lower_bound over the sorted codes and std::unordered_map; and building
// all ten fonts over a full atlas against as many std::unordered_map<std::string>
// look-ups. A replaced operator new counts allocations: lookups must make none.
#include "bench/AllocationCounter.h"
#include "engine/draw/Font.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/fonts/FontDefs.h"
#include "engine/draw/fonts/cjk.h"
#include "engine/draw/fonts/editorfont_16.h"
#include "engine/draw/fonts/large.h"
#include "engine/draw/fonts/mail_body.h"
#include "engine/draw/fonts/medium.h"
#include "engine/draw/fonts/medium_bold.h"
#include "engine/draw/fonts/small.h"
#include "engine/draw/fonts/small_bold.h"
#include "engine/draw/fonts/tiny.h"
#include "engine/draw/fonts/tiny_bold.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace vorn;

std::vector<UI16> Text(const char* pszBytes) {
	std::vector<UI16> text;
	for (const char* p = pszBytes; *p; ++p)
		text.push_back(UI8(*p));
	return text;
}

std::vector<UI16> EnglishText() {
	return Text("The squad reached the drop point at dawn; two operatives were wounded, one missing. "
				"Funds: 1250. Research documents: 3. Press the button to continue.");
}

// Latin-1 bytes of French, German and Spanish words among English ones.
std::vector<UI16> Latin1Text() {
	return Text("Gr\xF6\xDF" "e, caf\xE9, na\xEFve, \xE0 la carte, se\xF1or, \xA1Hola!, \xBFQu\xE9?, "
				"Stra\xDF" "e, \xC9t\xE9, gar\xE7on, \xFC" "ber, \xA9 2026 \xAB" "fin\xBB");
}

// Chinese, Japanese and Korean text: ideographs, kana and syllables of the
// CJK font's own set with their punctuation and a few Latin letters.
std::vector<UI16> CjkText() {
	std::vector<UI16> text;
	const SFontGlyphRow* rows = font_def::Ccjk::s_aRows;
	for (UI32 i = 0; i < 180; ++i) {
		text.push_back(rows[365 + (i * 37) % 2732].uiCode);         // ideographs
		text.push_back(rows[214 + (i * 11) % 151].uiCode);          // kana
		text.push_back(rows[3097 + (i * 29) % 850].uiCode);         // Hangul
		if (i % 9 == 0)
			text.push_back(0x3002);
		if (i % 13 == 0)
			text.push_back('A' + i % 26);
	}
	return text;
}

struct SFontRows {
	const char* pszPrefix;
	const SFontGlyphRow* pRows;
	UI32 nRows;
};
template <class F> SFontRows RowsOf() { return {F::ENTRY_PREFIX, F::s_aRows, F::GLYPH_COUNT}; }

// Every entry name of the ten fonts.
const std::vector<std::string>& EntryNames() {
	static const std::vector<std::string> s_Names = [] {
		std::vector<std::string> names;
		for (const SFontRows& f : {RowsOf<font_def::Ccjk>(), RowsOf<font_def::Ceditorfont_16>(),
								   RowsOf<font_def::Clarge>(), RowsOf<font_def::Cmail_body>(),
								   RowsOf<font_def::Cmedium>(), RowsOf<font_def::Cmedium_bold>(),
								   RowsOf<font_def::Csmall>(), RowsOf<font_def::Csmall_bold>(),
								   RowsOf<font_def::Ctiny>(), RowsOf<font_def::Ctiny_bold>()})
			for (UI32 i = 0; i < f.nRows; ++i)
				names.push_back(f.pszPrefix + std::to_string(f.pRows[i].uiCode));
		return names;
	}();
	return s_Names;
}

void BM_ConstructAllFonts(benchmark::State& state) {
	TSmartPtr<CGenboxCollection> atlas(new CGenboxCollection());
	for (const std::string& name : EntryNames())
		atlas->Add(name.c_str(), new SGenbox());
	CFontDefTable table;
	font_def::RegisterFontDefs(table);
	for (auto _ : state)
		for (UI32 f = 0; f < table.GetCount(); ++f)
			benchmark::DoNotOptimize(table.Create(table.GetName(f), atlas, nullptr));
	state.SetItemsProcessed(I64(state.iterations()) * I64(EntryNames().size()));
}
BENCHMARK(BM_ConstructAllFonts);

// The anchor: as many look-ups of the entry names, each formed as a string.
void BM_StringMapLookups(benchmark::State& state) {
	std::unordered_map<std::string, SGenbox*> boxes;
	for (const std::string& name : EntryNames())
		boxes[name] = nullptr;
	std::vector<std::pair<std::string, UI16>> parts;
	for (const std::string& name : EntryNames()) {
		const size_t cut = name.find_last_of('_') + 1;
		parts.push_back({name.substr(0, cut), UI16(std::stoi(name.substr(cut)))});
	}
	for (auto _ : state)
		for (const auto& p : parts)
			benchmark::DoNotOptimize(boxes.find(p.first + std::to_string(p.second)));
	state.SetItemsProcessed(I64(state.iterations()) * I64(parts.size()));
}
BENCHMARK(BM_StringMapLookups);

template <class Lookup> void RunLookups(benchmark::State& state, const std::vector<UI16>& text, Lookup lookup) {
	const size_t before = g_nAllocations.load();
	for (auto _ : state) {
		I32 sum = 0;
		for (UI16 c : text)
			sum += lookup(c);
		benchmark::DoNotOptimize(sum);
	}
	if (g_nAllocations.load() != before)
		state.SkipWithError("the lookup allocated");
	state.SetItemsProcessed(I64(state.iterations()) * I64(text.size()));
}

struct SMaps {
	std::vector<UI16> codes;
	std::vector<int16_t> direct = std::vector<int16_t>(65536, -1);
	std::unordered_map<UI16, int16_t> hashed;
	explicit SMaps(const CFontBase& font) {
		for (UI32 c = 0; c <= 0xFFFF; ++c) {
			const I32 i = font.GetGlyphIndex(UI16(c));
			if (i >= 0) {
				codes.push_back(UI16(c));
				direct[c] = int16_t(i);
				hashed[UI16(c)] = int16_t(i);
			}
		}
	}
	I32 LowerBound(UI16 c) const {
		auto it = std::lower_bound(codes.begin(), codes.end(), c);
		return it != codes.end() && *it == c ? I32(it - codes.begin()) : -1;
	}
	I32 Hashed(UI16 c) const {
		auto it = hashed.find(c);
		return it != hashed.end() ? it->second : -1;
	}
};

enum EText { ENGLISH, LATIN1, CJK };
const std::vector<UI16>& TextOf(int which) {
	static const std::vector<UI16> s_English = EnglishText(), s_Latin1 = Latin1Text(), s_Cjk = CjkText();
	return which == ENGLISH ? s_English : which == LATIN1 ? s_Latin1 : s_Cjk;
}

// The Latin texts go through "large", the CJK text through "cjk".
const CFontBase& FontFor(int which) {
	static const TSmartPtr<CFontBase> s_Large(new font_def::Clarge(nullptr, nullptr));
	static const TSmartPtr<CFontBase> s_Cjk(new font_def::Ccjk(nullptr, nullptr));
	return which == CJK ? *s_Cjk : *s_Large;
}

const SMaps& MapsFor(int which) {
	static const SMaps s_Large(FontFor(ENGLISH)), s_Cjk(FontFor(CJK));
	return which == CJK ? s_Cjk : s_Large;
}

// Through the virtual operation, as the text code asks.
void BM_Generated(benchmark::State& state) {
	const CFontBase& font = FontFor(int(state.range(0)));
	RunLookups(state, TextOf(int(state.range(0))), [&](UI16 c) { return font.GetGlyphIndex(c); });
}
// The same maps called on the class itself: the classes are final, so the
// Latin map inlines into the caller.
void BM_GeneratedOnTheClass(benchmark::State& state) {
	const int which = int(state.range(0));
	if (which == CJK) {
		const auto& cjk = static_cast<const font_def::Ccjk&>(FontFor(CJK));
		RunLookups(state, TextOf(which), [&](UI16 c) { return cjk.GetGlyphIndex(c); });
	} else {
		const auto& large = static_cast<const font_def::Clarge&>(FontFor(which));
		RunLookups(state, TextOf(which), [&](UI16 c) { return large.GetGlyphIndex(c); });
	}
}
void BM_DirectTable(benchmark::State& state) {
	const SMaps& maps = MapsFor(int(state.range(0)));
	RunLookups(state, TextOf(int(state.range(0))), [&](UI16 c) { return I32(maps.direct[c]); });
}
void BM_LowerBound(benchmark::State& state) {
	const SMaps& maps = MapsFor(int(state.range(0)));
	RunLookups(state, TextOf(int(state.range(0))), [&](UI16 c) { return maps.LowerBound(c); });
}
void BM_UnorderedMap(benchmark::State& state) {
	const SMaps& maps = MapsFor(int(state.range(0)));
	RunLookups(state, TextOf(int(state.range(0))), [&](UI16 c) { return maps.Hashed(c); });
}

#define TEXTS ->ArgName("text")->Arg(ENGLISH)->Arg(LATIN1)->Arg(CJK)
BENCHMARK(BM_Generated) TEXTS;
BENCHMARK(BM_GeneratedOnTheClass) TEXTS;
BENCHMARK(BM_DirectTable) TEXTS;
BENCHMARK(BM_LowerBound) TEXTS;
BENCHMARK(BM_UnorderedMap) TEXTS;

} // namespace

BENCHMARK_MAIN();
