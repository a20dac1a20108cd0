// The CJK font's character set. Outside the ideographs and the Hangul
// syllables the set is fixed; those two blocks are a sparse selection that
// keeps the counts, bounds, run lengths and anchor indices the font's users
// rely on. The selection is made here, deterministically: runs of each length
// are shared out between the stretches that the anchors fix, in proportion to
// the codes each stretch needs, and spread evenly over the stretch.
#include "tools/fontgen/FontTable.h"
#include "tools/fontgen/Glyphs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

namespace fontgen {

namespace {

struct SRange {
	uint16_t first, last;
};

// Everything but the ideographs and the syllables.
const SRange s_aFixed[] = {
	{0x20, 0x22},     {0x24, 0x29},     {0x2B, 0x3C},     {0x3E, 0x3F},     {0x41, 0x5B},     {0x5D, 0x5D},
	{0x5F, 0x5F},     {0x61, 0x7B},     {0x7D, 0x7D},     {0xA0, 0xA1},     {0xAB, 0xAB},     {0xAD, 0xAD},
	{0xBB, 0xBB},     {0xBF, 0xC1},     {0xC3, 0xC4},     {0xC7, 0xCA},     {0xCC, 0xCD},     {0xCF, 0xCF},
	{0xD1, 0xD1},     {0xD3, 0xD4},     {0xD6, 0xD6},     {0xDA, 0xDA},     {0xDC, 0xDC},     {0xDF, 0xE4},
	{0xE7, 0xEF},     {0xF1, 0xF6},     {0xF8, 0xFC},     {0x153, 0x153},   {0x410, 0x429},   {0x42B, 0x44F},
	{0x451, 0x451},   {0x2009, 0x2009}, {0x2014, 0x2014}, {0x2018, 0x2018}, {0x201C, 0x201D}, {0x2027, 0x2027},
	{0x2465, 0x2465}, {0x3001, 0x3002}, {0x3005, 0x3005}, {0x300A, 0x300D}, {0x3042, 0x3042}, {0x3044, 0x3046},
	{0x3048, 0x3061}, {0x3063, 0x3073}, {0x3075, 0x3076}, {0x3078, 0x3079}, {0x307B, 0x307C}, {0x307E, 0x3084},
	{0x3086, 0x308D}, {0x308F, 0x308F}, {0x3092, 0x3093}, {0x30A1, 0x30A4}, {0x30A6, 0x30C1}, {0x30C3, 0x30C4},
	{0x30C6, 0x30ED}, {0x30EF, 0x30EF}, {0x30F3, 0x30F4}, {0x30F6, 0x30F6}, {0x30FB, 0x30FC}, {0xFF01, 0xFF01},
	{0xFF05, 0xFF06}, {0xFF08, 0xFF09}, {0xFF0C, 0xFF0C}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF5E, 0xFF5E},
};

// A run that must be in the block; offset is its first code's position in
// the block, or -1 when only the run itself is fixed.
struct SFixedRun {
	int start, length, offset;
};

// The ideographs and syllables the game's own texts use: the language list
// names Chinese, Japanese and Korean in their own script ("中文", "日本語",
// "한국어"). The spread below knows nothing of texts, so these are taken in
// afterwards. A text that needs another code adds it here; the sample
// texts' glyph test names every code a text uses that no font draws.
const uint16_t s_aTextCodes[] = {0x4E2D, 0x6587, 0x65E5, 0x672C, 0x8A9E, 0xAD6D, 0xC5B4, 0xD55C};

struct SRun {
	int start, length;
};

// Shares total out over the weights so that the shares add up to total.
std::vector<int> Share(int total, const std::vector<long>& weights) {
	long sum = 0;
	for (long w : weights)
		sum += w;
	std::vector<int> shares;
	long before = 0;
	for (long w : weights) {
		const long lo = sum ? (long(total) * before + sum / 2) / sum : 0;
		before += w;
		const long hi = sum ? (long(total) * before + sum / 2) / sum : 0;
		shares.push_back(int(hi - lo));
	}
	return shares;
}

// A stretch of free codes [lo, hi] and the runs it gets, by length.
struct SStretch {
	int lo, hi, interval;
	std::map<int, int> runs;
	int Codes() const {
		int n = 0;
		for (auto& r : runs)
			n += r.first * r.second;
		return n;
	}
	int Count() const {
		int n = 0;
		for (auto& r : runs)
			n += r.second;
		return n;
	}
	bool Fits() const { return Count() == 0 || Codes() + Count() - 1 <= hi - lo + 1; }
};

bool FillBlock(std::vector<SFixedRun> fixed, std::map<int, int> pool, std::vector<uint16_t>& out,
			   std::string& error) {
	std::sort(fixed.begin(), fixed.end(), [](const SFixedRun& a, const SFixedRun& b) { return a.start < b.start; });
	for (const SFixedRun& f : fixed)
		--pool[f.length];
	// Intervals between runs of known offset, each split into stretches by
	// the runs of unknown offset inside it.
	std::vector<SStretch> stretches;
	std::vector<int> intervalCodes;
	int prev = -1;
	for (size_t i = 0; i < fixed.size(); ++i) {
		if (fixed[i].offset < 0)
			continue;
		if (prev >= 0) {
			const SFixedRun& a = fixed[size_t(prev)];
			int codes = fixed[i].offset - (a.offset + a.length);
			int lo = a.start + a.length + 1;
			for (size_t k = size_t(prev) + 1; k < i; ++k) {
				codes -= fixed[k].length;
				stretches.push_back({lo, fixed[k].start - 2, int(intervalCodes.size()), {}});
				lo = fixed[k].start + fixed[k].length + 1;
			}
			stretches.push_back({lo, fixed[i].start - 2, int(intervalCodes.size()), {}});
			intervalCodes.push_back(codes);
		}
		prev = int(i);
	}
	// Runs of two or more codes go to the intervals by the codes they need;
	// single codes make up each interval's count exactly.
	std::vector<long> weights(intervalCodes.begin(), intervalCodes.end());
	std::vector<std::map<int, int>> perInterval(intervalCodes.size());
	for (auto& p : pool) {
		if (p.first == 1)
			continue;
		const std::vector<int> shares = Share(p.second, weights);
		for (size_t j = 0; j < shares.size(); ++j)
			perInterval[j][p.first] = shares[j];
	}
	for (size_t j = 0; j < perInterval.size(); ++j) {
		int codes = 0;
		for (auto& r : perInterval[j])
			codes += r.first * r.second;
		perInterval[j][1] = intervalCodes[j] - codes;
		if (perInterval[j][1] < 0) {
			error = "an interval gets more codes in runs than it holds";
			return false;
		}
	}
	// Inside an interval, by the room of each stretch.
	for (size_t j = 0; j < perInterval.size(); ++j) {
		std::vector<size_t> members;
		std::vector<long> room;
		for (size_t s = 0; s < stretches.size(); ++s)
			if (stretches[s].interval == int(j)) {
				members.push_back(s);
				room.push_back(std::max(0, stretches[s].hi - stretches[s].lo + 1));
			}
		for (auto& r : perInterval[j]) {
			const std::vector<int> shares = Share(r.second, room);
			for (size_t m = 0; m < members.size(); ++m)
				stretches[members[m]].runs[r.first] = shares[m];
		}
	}
	// A stretch too crowded for its gaps trades two single codes for a pair
	// with the roomiest stretch: both keep their number of codes.
	for (SStretch& s : stretches) {
		while (!s.Fits()) {
			SStretch* pRoomy = nullptr;
			for (SStretch& t : stretches)
				if (&t != &s && t.runs[2] > 0 &&
					(!pRoomy || t.hi - t.lo > pRoomy->hi - pRoomy->lo))
					pRoomy = &t;
			if (!pRoomy || s.runs[1] < 2) {
				error = "a stretch cannot hold its codes";
				return false;
			}
			s.runs[1] -= 2;
			s.runs[2] += 1;
			
			pRoomy->runs[2] -= 1;
			pRoomy->runs[1] += 2;
			if (!pRoomy->Fits()) {
				error = "no stretch has room to trade";
				return false;
			}
		}
	}
	// Lay each stretch out: the longer runs spread among the single codes,
	// the spare codes spread over the gaps.
	std::vector<SRun> runs;
	for (const SFixedRun& f : fixed)
		runs.push_back({f.start, f.length});
	for (const SStretch& s : stretches) {
		std::vector<int> longer;
		for (auto& r : s.runs)
			for (int k = 0; k < r.second && r.first > 1; ++k)
				longer.push_back(r.first);
		// Alternate short and long ones so that no length clusters.
		std::vector<int> mixed;
		for (size_t a = 0, b = longer.size(); a < b;) {
			mixed.push_back(longer[a++]);
			if (a < b)
				mixed.push_back(longer[--b]);
		}
		const int count = s.Count();
		std::vector<int> lengths(size_t(count), 1);
		for (size_t m = 0; m < mixed.size(); ++m)
			lengths[size_t((2 * m + 1) * size_t(count) / (2 * mixed.size()))] = mixed[m];
		const int spare = (s.hi - s.lo + 1) - s.Codes() - (count - 1);
		int code = s.lo;
		for (int r = 0; r < count; ++r) {
			code += int(long(spare) * (r + 1) / (count + 1) - long(spare) * r / (count + 1));
			runs.push_back({code, lengths[size_t(r)]});
			code += lengths[size_t(r)] + 1;
		}
	}
	std::sort(runs.begin(), runs.end(), [](const SRun& a, const SRun& b) { return a.start < b.start; });
	for (const SRun& r : runs)
		for (int k = 0; k < r.length; ++k)
			out.push_back(uint16_t(r.start + k));
	return true;
}

// Lengths of the runs of consecutive codes, length -> number of runs.
std::map<int, int> RunLengths(const std::vector<uint16_t>& codes) {
	std::map<int, int> runs;
	for (size_t i = 0; i < codes.size();) {
		size_t j = i + 1;
		while (j < codes.size() && codes[j] == codes[j - 1] + 1)
			++j;
		++runs[int(j - i)];
		i = j;
	}
	return runs;
}

// Every fixed run is a whole run of the block, at its offset where it has one.
bool KeepsFixedRuns(const std::vector<uint16_t>& block, const std::vector<SFixedRun>& fixed) {
	for (const SFixedRun& f : fixed) {
		const auto it = std::lower_bound(block.begin(), block.end(), uint16_t(f.start));
		if (it == block.end() || *it != f.start)
			return false;
		const size_t i = size_t(it - block.begin());
		const size_t end = i + size_t(f.length);
		if (f.offset >= 0 && i != size_t(f.offset))
			return false;
		if (end > block.size() || block[end - 1] != f.start + f.length - 1)
			return false;
		if ((i > 0 && block[i - 1] + 1 == f.start) || (end < block.size() && block[end] == f.start + f.length))
			return false;
	}
	return true;
}

// Takes each text code of the block's range that the spread left out in
// place of the nearest code no text uses whose swap keeps the run lengths
// and the fixed runs where they are: counts, bounds and anchor indices stay.
bool TakeInTextCodes(std::vector<uint16_t>& block, const std::vector<SFixedRun>& fixed, std::string& error) {
	const std::vector<uint16_t> texts(std::begin(s_aTextCodes), std::end(s_aTextCodes));
	const auto isText = [&](uint16_t c) { return std::find(texts.begin(), texts.end(), c) != texts.end(); };
	const auto inFixed = [&](int c) {
		for (const SFixedRun& f : fixed)
			if (c >= f.start && c < f.start + f.length)
				return true;
		return false;
	};
	const std::map<int, int> lengths = RunLengths(block);
	for (uint16_t code : texts) {
		if (code < block.front() || code > block.back() || std::binary_search(block.begin(), block.end(), code))
			continue;
		std::vector<uint16_t> candidates;
		for (uint16_t c : block)
			if (!isText(c) && !inFixed(c))
				candidates.push_back(c);
		std::stable_sort(candidates.begin(), candidates.end(),
			[&](uint16_t a, uint16_t b) { return std::abs(int(a) - int(code)) < std::abs(int(b) - int(code)); });
		bool taken = false;
		for (uint16_t out : candidates) {
			std::vector<uint16_t> trial = block;
			trial.erase(std::lower_bound(trial.begin(), trial.end(), out));
			trial.insert(std::lower_bound(trial.begin(), trial.end(), code), code);
			if (RunLengths(trial) == lengths && KeepsFixedRuns(trial, fixed)) {
				block.swap(trial);
				taken = true;
				break;
			}
		}
		if (!taken) {
			char text[96];
			std::snprintf(text, sizeof(text), "the text code U+%04X cannot be taken into the CJK set", unsigned(code));
			error = text;
			return false;
		}
	}
	return true;
}

} // namespace

bool BuildCjkCodes(std::vector<uint16_t>& codes, std::string& error) {
	codes.clear();
	for (const SRange& r : s_aFixed)
		for (int c = r.first; c <= r.last; ++c)
			codes.push_back(uint16_t(c));
	const std::vector<SFixedRun> ideographRuns = {{0x4E00, 2, 0},	{0x4E2D, 1, 26},  {0x5143, 7, 188},
												   {0x5173, 7, -1},	{0x540C, 6, -1},  {0x65E5, 1, 1150},
												   {0x672C, 1, 1204}, {0x6B61, 7, -1}, {0x8A9E, 1, 2158},
												   {0x9F99, 1, 2731}};
	const std::vector<SFixedRun> syllableRuns = {
		{0xAC00, 1, 0}, {0xAE00, 1, 59}, {0xB0AB, 5, 104}, {0xD55C, 1, 794}, {0xD798, 1, 849}};
	std::vector<uint16_t> ideographs, syllables;
	if (!FillBlock(ideographRuns, {{1, 1784}, {2, 305}, {3, 61}, {4, 22}, {5, 8}, {6, 1}, {7, 3}}, ideographs, error) ||
		!FillBlock(syllableRuns, {{1, 517}, {2, 146}, {3, 12}, {5, 1}}, syllables, error) ||
		!TakeInTextCodes(ideographs, ideographRuns, error) || !TakeInTextCodes(syllables, syllableRuns, error))
		return false;
	codes.insert(codes.end(), ideographs.begin(), ideographs.end());
	codes.insert(codes.end(), syllables.begin(), syllables.end());
	std::sort(codes.begin(), codes.end());
	if (std::adjacent_find(codes.begin(), codes.end()) != codes.end()) {
		error = "a code is chosen twice";
		return false;
	}
	return true;
}

} // namespace fontgen
