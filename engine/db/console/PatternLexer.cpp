#include "engine/db/console/PatternLexer.h"

namespace vorn {

namespace {

UI8 ControlEscape(char c) {
	switch (c) {
	case 'n':
		return '\n';
	case 'r':
		return '\r';
	case 't':
		return '\t';
	default:
		return UI8(c);
	}
}

// One character of a pattern, with its escape. False where the pattern ends
// instead: at its terminator, after a final backslash, or at backslash-0.
bool ReadPatternChar(const char*& p, UI8& out) {
	if (!*p)
		return false;
	if (*p != '\\') {
		out = UI8(*p++);
		return true;
	}
	++p;
	if (!*p || *p == '0')
		return false;
	out = ControlEscape(*p++);
	return true;
}

// Parses "[...]" after its opening bracket. False when the pattern ends
// before the closing bracket.
bool ReadClass(const char*& p, SLexElement& element) {
	while (*p) {
		if (*p == ']') {
			++p;
			return true;
		}
		UI8 lo;
		if (!ReadPatternChar(p, lo))
			return false;
		if (p[0] == '-' && p[1] && p[1] != ']') {
			++p;
			UI8 hi;
			if (!ReadPatternChar(p, hi))
				return false;
			for (int c = lo; c <= int(hi); ++c)
				element.Add(UI8(c));
		} else {
			element.Add(lo);
		}
	}
	return false;
}

// Appends the elements of the pattern to the rule. An element cut short by
// the end of the pattern is dropped; the ones before it stay.
void CompilePattern(SLexRule& rule, const char* p) {
	rule.flags |= SLexRule::kFixed;
	while (*p) {
		SLexElement element;
		while (*p == '*') {
			element.flags |= SLexElement::kSkip;
			++p;
		}
		bool invert = false;
		while (*p == '!') {
			invert = !invert;
			++p;
		}
		if (*p == '?') {
			++p;
			for (UI32& w : element.set)
				w = 0xFFFFFFFFu;
		} else if (*p == '[') {
			++p;
			if (!ReadClass(p, element))
				return;
		} else {
			UI8 c;
			if (!ReadPatternChar(p, c))
				return;
			element.Add(c);
		}
		if (invert)
			for (UI32& w : element.set)
				w = ~w;
		if (*p == '+') {
			element.flags |= SLexElement::kRepeat;
			++p;
		}
		if (element.flags != 0)
			rule.flags &= ~SLexRule::kFixed;
		rule.elements.Add(element);
	}
}

// Length of the rule's match at text, or -1. A skip element searches forward
// for a character of its set; a later mismatch resumes that search from the
// next character, never backtracking over what was consumed. Matching may
// begin at element first with q already past what the elements before it
// consumed (none of them a skip element).
inline I64 MatchRule(const SLexRule& rule, const UI8* text, UI32 first, const UI8* q) {
	const UI32 count = rule.elements.GetCount();
	if (count == 0)
		return -1;
	const SLexElement* elements = rule.elements.GetData();
	UI32 j = first;
	if (j == count)
		return q - text;
	I64 restart = -1;
	for (;;) {
		const UI8 c = *q;
		if (c == 0)
			return -1;
		const SLexElement& element = elements[j];
		if (element.flags & SLexElement::kSkip)
			restart = j;
		++q;
		if (element.Contains(c)) {
			// The terminator is in inverted and "?" sets: never run past it.
			if (element.flags & SLexElement::kRepeat)
				while (*q && element.Contains(*q))
					++q;
			if (++j == count)
				return q - text;
		} else {
			if (restart < 0)
				return -1;
			j = UI32(restart);
		}
	}
}

bool IsSameSet(const SLexElement& a, const SLexElement& b) {
	for (UI32 i = 0; i < 8; ++i)
		if (a.set[i] != b.set[i])
			return false;
	return true;
}

} // namespace

CLexicon::CLexicon() {}

CLexicon::~CLexicon() {}

void CLexicon::BeginGroup(const char* name) {
	if (!name)
		return;
	if (!m_spCurrent) {
		TSmartPtr<CGroup> spMain(new CGroup());
		m_groups.Insert(String("main"), spMain);
		m_spCurrent = spMain;
	}
	CGroup* pGroup = FindGroup(name);
	if (!pGroup) {
		TSmartPtr<CGroup> spGroup(new CGroup());
		if (!m_groups.Insert(String(name), spGroup))
			return;
		pGroup = spGroup;
	}
	m_spCurrent = pGroup;
}

void CLexicon::CGroup::BuildDispatch() {
	m_aDispatch.RemoveAll();
	m_aRunOfRule.RemoveAll();
	m_aRuns.RemoveAll();
	const UI32 count = m_rules.GetCount();
	for (UI32 r = 0; r < count; ++r) {
		I32 run = -1;
		const SLexRule& rule = m_rules[r];
		if (rule.elements.GetCount() > 0 && rule.elements[0].flags == SLexElement::kRepeat) {
			for (UI32 k = 0; k < m_aRuns.GetCount() && run < 0; ++k)
				if (IsSameSet(m_aRuns[k], rule.elements[0]))
					run = I32(k);
			if (run < 0 && m_aRuns.GetCount() < MAX_RUNS && m_aRuns.Add(rule.elements[0]))
				run = I32(m_aRuns.GetCount() - 1);
		}
		m_aRunOfRule.Add(run);
	}
	for (UI32 c = 0; c < 256; ++c) {
		m_auiRunMask[c] = 0;
		for (UI32 k = 0; c != 0 && k < m_aRuns.GetCount(); ++k)
			if (m_aRuns[k].Contains(UI8(c)))
				m_auiRunMask[c] |= 1u << k;
	}
	// The terminator starts no match: its list stays empty.
	m_aDispatchStart[0] = 0;
	m_aDispatchStart[1] = 0;
	for (UI32 c = 1; c < 256; ++c) {
		for (UI32 r = 0; r < count; ++r) {
			const SLexRule& rule = m_rules[r];
			if (rule.elements.GetCount() == 0)
				continue;
			const SLexElement& head = rule.elements[0];
			// A leading skip element searches on from any character.
			if ((head.flags & SLexElement::kSkip) || head.Contains(UI8(c)))
				m_aDispatch.Add({&rule, rule.elements.GetData(), rule.elements.GetCount(), m_aRunOfRule[r]});
		}
		m_aDispatchStart[c + 1] = m_aDispatch.GetCount();
		m_aiSingle[c] = -1;
		if (m_aDispatchStart[c + 1] > m_aDispatchStart[c]) {
			const SLexRule& rule = *m_aDispatch[m_aDispatchStart[c]].pRule;
			if ((rule.flags & SLexRule::kFixed) && rule.elements.GetCount() == 1)
				m_aiSingle[c] = I32(&rule - m_rules.GetData());
		}
	}
	m_aiSingle[0] = -1;
	m_bDispatchBuilt = m_aRunOfRule.GetCount() == count;
}

void CLexicon::AddRule(int type, const char* pattern, const char* replacement, int flags, const char* target) {
	if (!pattern)
		return;
	if (!m_spCurrent)
		BeginGroup("main");
	if (!m_spCurrent)
		return;
	SLexRule rule;
	CompilePattern(rule, pattern);
	rule.type = type;
	if (target)
		rule.target = FindGroup(target);
	if (replacement) {
		rule.replacement = String(replacement);
		rule.flags |= SLexRule::kReplacement;
	}
	if (flags & LEX_SKIP)
		rule.flags |= SLexRule::kSkip;
	if (flags & LEX_APPEND)
		rule.flags |= SLexRule::kAppend;
	if (flags & LEX_POP)
		rule.flags |= SLexRule::kPop;
	if (flags & LEX_PUSH)
		rule.flags |= SLexRule::kPush;
	m_spCurrent->m_rules.Add(rule);
	m_spCurrent->m_bDispatchBuilt = false;
}

CLexicon::CGroup* CLexicon::FindGroup(const char* name) const {
	if (!name)
		return nullptr;
	return m_groups.Find(String(name)).Get();
}

void SLexScanner::Start(CLexicon* pLexicon, ITokenReceiver* pReceiver) {
	started = false;
	lexicon = pLexicon;
	if (lexicon) {
		main = lexicon->FindGroup("main");
		current = main;
	}
	receiver = pReceiver;
	line = 1;
	pending.Clear();
	started = true;
}

bool SLexScanner::Scan(const char* text) {
	if (!receiver || !lexicon || !current)
		return false;
	position = text ? text : "";
	SToken token;
	int result;
	while ((result = NextToken(token)) == kToken)
		receiver->OnToken(token, *this);
	return result == kEnd || result == kOpenGroup;
}

bool SLexScanner::ScanContinue(const char* text, CLexicon* pLexicon, ITokenReceiver* pReceiver) {
	if (!started)
		Start(pLexicon, pReceiver);
	return Scan(text);
}

bool SLexScanner::PushGroup(const char* name) {
	if (!lexicon || !current)
		return false;
	CLexicon::CGroup* pGroup = lexicon->FindGroup(name);
	if (!pGroup)
		return false;
	stack.Add(current);
	current = pGroup;
	return true;
}

const SLexRule* SLexScanner::Match() {
	const UI8* text = reinterpret_cast<const UI8*>(position);
	CLexicon::CGroup& group = *current;
	if (!group.m_bDispatchBuilt)
		group.BuildDispatch();
	const SLexRule* pBest = nullptr;
	I64 bestLength = 0;
	const UI8 head = *text;
	if (group.m_aiSingle[head] >= 0) {
		if (head == '\n')
			++line;
		++position;
		return &group.m_rules[UI32(group.m_aiSingle[head])];
	}
	const CLexicon::CGroup::SDispatch* pEntry = group.m_aDispatch.GetData() + group.m_aDispatchStart[head];
	const CLexicon::CGroup::SDispatch* pEnd = group.m_aDispatch.GetData() + group.m_aDispatchStart[head + 1];
	// Lengths of the leading runs measured so far in this match, bit r of
	// measured telling whether run r's is there.
	I64 runLength[CLexicon::CGroup::MAX_RUNS];
	UI32 measured = 0;
	for (; pEntry != pEnd; ++pEntry) {
		const SLexRule& rule = *pEntry->pRule;
		const SLexElement* elements = pEntry->pElements;
		const I32 run = pEntry->iRun;
		// What the head element took: the head is in its set, or the rule
		// would not be listed, so a plain head takes the one byte.
		I64 lead = -1;
		if (run >= 0) {
			if (!(measured & (1u << run))) {
				const UI32 bit = 1u << run;
				const UI8* q = text + 1;
				while (group.m_auiRunMask[*q] & bit)
					++q;
				runLength[run] = q - text;
				measured |= 1u << run;
			}
			lead = runLength[run];
		} else if (elements[0].flags == 0) {
			lead = 1;
		}
		I64 length;
		if (lead < 0) {
			length = MatchRule(rule, text, 0, text);
		} else if (pEntry->uiElements == 1) {
			length = lead;
		} else {
			// Most rules fail on the byte after the head: without a skip
			// element before it, nothing can match there then.
			const UI8 next = text[lead];
			if (next == 0 || (!(elements[1].flags & SLexElement::kSkip) && !elements[1].Contains(next)))
				length = -1;
			else
				length = MatchRule(rule, text, 1, text + lead);
		}
		if (length < 0 || length < bestLength)
			continue;
		if (rule.flags & SLexRule::kFixed) {
			pBest = &rule;
			bestLength = length;
			break;
		}
		if (length > bestLength) {
			pBest = &rule;
			bestLength = length;
		}
	}
	if (!pBest)
		return nullptr;
	for (I64 i = 0; i < bestLength; ++i)
		if (text[i] == '\n')
			++line;
	position += bestLength;
	return pBest;
}

void SLexScanner::AppendPending(const char* text, I32 count) {
	// A token longer than a string can hold keeps what fits.
	const I32 room = String::MAX_LENGTH - pending.GetLength();
	if (count > room)
		count = room;
	if (count <= 0)
		return;
	// Strings and comments collect one character at a time: grow in steps
	// that double, not by one character per append.
	const I32 needed = pending.GetLength() + count + 1;
	if (needed > pending.GetCapacity()) {
		I32 capacity = pending.GetCapacity() * 2;
		if (capacity < needed)
			capacity = needed;
		pending.SetCapacity(capacity, true);
	}
	pending.Append(text, count);
}

int SLexScanner::NextToken(SToken& token) {
	if (!lexicon)
		return kNoLexicon;
	if (!current)
		return kNoGroup;
	const char* start = position;
	while (*position) {
		// Blanks and punctuation settle on their byte: no call into Match.
		const SLexRule* pRule = nullptr;
		const UI8 head = UI8(*position);
		if (current->m_bDispatchBuilt && current->m_aiSingle[head] >= 0) {
			if (head == '\n')
				++line;
			++position;
			pRule = &current->m_rules[UI32(current->m_aiSingle[head])];
		} else {
			pRule = Match();
		}
		if (!pRule)
			return kNoRule;
		if (pRule->target) {
			if (pRule->flags & SLexRule::kPush)
				stack.Add(current); // a push that cannot grow the stack is left out
			current = pRule->target;
		}
		if (pRule->flags & SLexRule::kPop) {
			if (stack.IsEmpty())
				return kEmptyStack;
			const UI32 top = stack.GetCount() - 1;
			current = stack[top];
			stack.RemoveAt(top);
		}
		if (pRule->flags & SLexRule::kSkip) {
			start = position;
			continue;
		}
		const bool append = (pRule->flags & SLexRule::kAppend) != 0;
		if (!append && pending.IsEmpty() && !(pRule->flags & SLexRule::kReplacement)) {
			// The usual token: its text is just what the rule matched.
			I32 length = I32(position - start);
			if (length > String::MAX_LENGTH)
				length = String::MAX_LENGTH;
			token.text.Assign(start, length);
		} else {
			if (pRule->flags & SLexRule::kReplacement)
				AppendPending(pRule->replacement.GetText(), pRule->replacement.GetLength());
			else
				AppendPending(start, I32(position - start > String::MAX_LENGTH ? String::MAX_LENGTH : position - start));
			if (append) {
				start = position;
				if (*position || current != main)
					continue;
			}
			token.text = pending;
			pending.Clear();
		}
		token.line = line;
		token.type = pRule->type;
		return kToken;
	}
	if (current != main)
		return kOpenGroup;
	pending.Clear();
	return kEnd;
}

} // namespace vorn
