// A bold table made from its regular one. The bold cuts' stated differences
// are lists (advances, the odd box widths, rows drawn higher or longer) and
// counts (how many boxes are one pixel wider, how many start further left,
// how many rows stay equal); the lists are applied as they stand and the
// counts are met by choosing which letters (each with its accented forms)
// and signs get the wider boxes. The generator stops when a count cannot be met.
#include "tools/fontgen/LatinRules.h"

#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace fontgen {

std::vector<SRow> BoldRows(const std::vector<SRow>& regular, const SBoldRules& rules, std::string& error) {
	const size_t n = regular.size();
	// A letter moves with its accented forms (but for the I family, whose
	// boxes are their own); every other row moves alone.
	std::map<int, std::vector<size_t>> units;
	std::vector<int> unitOf(n);
	for (size_t i = 0; i < n; ++i) {
		const SAccent accent = AccentOf(regular[i].code);
		const bool own = !accent.base || accent.base == 'I' || accent.base == 'i';
		unitOf[i] = own ? regular[i].code : accent.base;
		units[unitOf[i]].push_back(i);
	}
	std::set<size_t> otherwise, fixedWidth;
	for (size_t i = 0; i < n; ++i) {
		const int c = regular[i].code;
		if (In(rules.advanceUp, c) || In(rules.advanceDown, c) || In(rules.raised, c) || In(rules.longer, c) ||
			rules.moved.count(c) || rules.toOffsetX.count(c))
			otherwise.insert(i);
		if (In(rules.twoWider, c) || In(rules.narrower, c))
			fixedWidth.insert(i);
	}

	std::set<int> wider = rules.wider, left = rules.left;
	for (size_t i = 0; i < n; ++i)
		if (regular[i].offsetX > rules.maxOffsetX && !fixedWidth.count(i))
			wider.insert(unitOf[i]), left.insert(unitOf[i]);

	const std::set<int> before = wider;
	auto apply = [&](const std::set<int>& w, const std::set<int>& l) {
		std::vector<SRow> rows = regular;
		for (size_t i = 0; i < n; ++i) {
			SRow& r = rows[i];
			const int c = r.code;
			if (In(rules.advanceUp, c))
				++r.advance;
			if (In(rules.advanceDown, c))
				--r.advance;
			if (In(rules.twoWider, c))
				r.width += 2, r.offsetX -= rules.twoWiderLeft;
			if (In(rules.narrower, c))
				--r.width;
			if (In(rules.raised, c))
				--r.offsetY, ++r.height;
			if (In(rules.longer, c))
				++r.height;
			auto move = rules.moved.find(c);
			if (move != rules.moved.end())
				r.offsetX += move->second;
			if (w.count(unitOf[i]) && !fixedWidth.count(i)) {
				++r.width;
				if (l.count(unitOf[i]) && !rules.neverLeft.count(c))
					--r.offsetX;
			}
			if (rules.toOffsetX.count(c))
				r.offsetX = rules.toOffsetX.at(c);
		}
		return rows;
	};
	auto widerRows = [&](const std::set<int>& w) {
		size_t count = 0;
		for (int u : w)
			for (size_t i : units[u])
				count += !fixedWidth.count(i);
		return count;
	};
	auto overlap = [&](const std::set<int>& w) {
		size_t count = 0;
		for (size_t i : otherwise)
			count += fixedWidth.count(i) || w.count(unitOf[i]);
		return count;
	};
	const size_t overlapTarget = otherwise.size() - size_t(rules.changedOtherwiseOnly);
	auto candidate = [&](int u) {
		if (wider.count(u))
			return false;
		for (size_t i : units[u])
			if (fixedWidth.count(i) || rules.sameWidth.count(regular[i].code))
				return false;
		return true;
	};
	// First the units that change otherwise too, until the rows that change
	// only otherwise are as many as they must be; then the others, larger first.
	std::vector<int> order; // units in code order, those on the pen first when asked
	for (int onPen = rules.preferOnPen ? 1 : 0; onPen >= 0; --onPen)
		for (auto& unit : units) {
			bool all = true;
			for (size_t i : unit.second)
				all = all && regular[i].offsetX == 0;
			if (!rules.preferOnPen || all == bool(onPen))
				order.push_back(unit.first);
		}
	// Signs on the pen, when preferred, go first and one at a time, so that
	// enough single boxes can later start further left.
	const std::vector<size_t> sizes =
		rules.preferOnPen ? std::vector<size_t>{1, 2, 5, 7} : std::vector<size_t>{7, 5, 2, 1};
	for (int pass = 0; pass < 2; ++pass)
		for (size_t size : sizes)
			for (int u : order) {
				const std::vector<size_t>& members = units[u];
				if (members.size() != size || !candidate(u))
					continue;
				std::set<int> trial = wider;
				trial.insert(u);
				const bool gains = overlap(trial) > overlap(wider);
				if ((pass == 0) != gains || widerRows(trial) > size_t(rules.widerRows) || overlap(trial) > overlapTarget)
					continue;
				wider = trial;
			}
	// A font whose bold rows must also meet a count that depends on which
	// boxes are wider: the three counts add up unit by unit, so the wider set
	// is found exactly, as a subset sum over (rows, rows changed otherwise,
	// measure), the required units first and the others in code order.
	if (rules.widerMeasure) {
		const std::set<int> required = before;
		const int base = rules.widerMeasure(apply(required, left));
		struct SUnit {
			int code, rows, overlap, measure;
		};
		std::vector<SUnit> free;
		for (auto& unit : units)
			if (candidate(unit.first)) {
				std::set<int> one = required;
				one.insert(unit.first);
				free.push_back({unit.first, int(widerRows(one) - widerRows(required)),
								int(overlap(one) - overlap(required)), rules.widerMeasure(apply(one, left)) - base});
			}
		const int needRows = rules.widerRows - int(widerRows(required));
		const int needOverlap = int(overlapTarget) - int(overlap(required));
		const int needMeasure = rules.widerTarget - base;
		// reach[i][state]: the state (rows, overlap, measure) is reachable with
		// units before i; the first way found is kept for the way back.
		typedef std::tuple<int, int, int> TState;
		std::vector<std::map<TState, bool>> reach(free.size() + 1);
		reach[0][TState(0, 0, 0)] = false;
		for (size_t i = 0; i < free.size(); ++i)
			for (const auto& entry : reach[i]) {
				const auto [r, o, m] = entry.first;
				reach[i + 1].emplace(entry.first, false);
				const TState taken(r + free[i].rows, o + free[i].overlap, m + free[i].measure);
				if (std::get<0>(taken) <= needRows && std::get<1>(taken) <= needOverlap &&
					std::abs(std::get<2>(taken)) <= 64)
					reach[i + 1].emplace(taken, true);
			}
		TState state(needRows, needOverlap, needMeasure);
		if (needRows < 0 || needOverlap < 0 || !reach[free.size()].count(state)) {
			error = rules.name + ": no choice of wider boxes meets " + std::to_string(rules.widerRows) +
					" wider, " + std::to_string(rules.changedOtherwiseOnly) + " changed otherwise only and a measure of " +
					std::to_string(rules.widerTarget);
			return {};
		}
		wider = required;
		for (size_t i = free.size(); i > 0; --i)
			if (reach[i].at(state)) {
				wider.insert(free[i - 1].code);
				state = TState(std::get<0>(state) - free[i - 1].rows, std::get<1>(state) - free[i - 1].overlap,
							   std::get<2>(state) - free[i - 1].measure);
			}
	}
	if (widerRows(wider) != size_t(rules.widerRows) || overlap(wider) != overlapTarget) {
		error = rules.name + ": " + std::to_string(widerRows(wider)) + " boxes one pixel wider (of " +
				std::to_string(rules.widerRows) + ") and " + std::to_string(otherwise.size() - overlap(wider)) +
				" rows changed in other values only (of " + std::to_string(rules.changedOtherwiseOnly) +
				") cannot both hold";
		return {};
	}
	if (!rules.leftMeasure)
		return apply(wider, left);
	// Which wider boxes start one pixel further left, until the measure of
	// the bold rows holds.
	int measure = rules.leftMeasure(apply(wider, left));
	for (size_t size : {7, 5, 2, 1})
		for (int u : wider) {
			if (measure == rules.leftTarget)
				break;
			if (left.count(u) || rules.notLeft.count(u) || units[u].size() != size)
				continue;
			bool room = true;
			for (size_t i : units[u])
				room = room && regular[i].offsetX > rules.minOffsetX && !fixedWidth.count(i);
			std::set<int> trial = left;
			trial.insert(u);
			const int m = rules.leftMeasure(apply(wider, trial));
			const bool closer = rules.leftTarget > measure ? m > measure && m <= rules.leftTarget
														   : m < measure && m >= rules.leftTarget;
			if (room && closer) {
				left = trial;
				measure = m;
			}
		}
	if (measure != rules.leftTarget) {
		error = rules.name + ": the boxes that start further left give " + std::to_string(measure) + ", not " +
				std::to_string(rules.leftTarget);
		return {};
	}
	return apply(wider, left);
}

} // namespace fontgen
