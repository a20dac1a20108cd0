/*
 * PatternLexer.h: the table-driven lexer behind the console language and its
 * CSV variant. A lexicon (CLexicon) holds named groups of token rules, each a
 * small pattern with a token type and actions; a scanner (SLexScanner) walks
 * a text with one lexicon and hands tokens to an ITokenReceiver.
 * A lexicon is built once and then only read, so many scanners may share it;
 * scanners point into its groups without counting them, so a lexicon must
 * outlive every scanner started on it. A group tries only the rules that can
 * start with the character at hand (a table built by its first scan), in
 * their order. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/console/Token.h"

namespace vorn {

// AddRule flags: what happens when the rule matches.
enum {
	LEX_SKIP = 1,   // the matched text is dropped, no token
	LEX_APPEND = 2, // the text (or replacement) is collected and scanning goes on
	LEX_POP = 4,    // the group on top of the group stack becomes current again
	LEX_PUSH = 8    // the current group is saved before the target becomes current
};

// One compiled pattern element: a set of byte values, maybe repeated.
struct SLexElement {
	static constexpr int kRepeat = 1; // one or more characters of the set
	static constexpr int kSkip = 2;   // search forward for a character of the set

	int flags = 0;
	UI32 set[8] = {};

	bool Contains(UI8 c) const { return (set[c >> 5] & (1u << (c & 31))) != 0; }
	void Add(UI8 c) { set[c >> 5] |= 1u << (c & 31); }
};

struct SLexRule;

class CLexicon {
public:
	class CGroup;

	CLexicon();
	~CLexicon();
	CLexicon(const CLexicon&) = delete;
	CLexicon& operator=(const CLexicon&) = delete;

	// Makes the named group current, creating it when needed; the first call
	// also creates "main". A null name does nothing.
	void BeginGroup(const char* name);

	// Compiles the pattern and appends the rule to the current group ("main"
	// when none was begun). The target group is looked up now: name it only
	// after beginning it. A null pattern does nothing.
	void AddRule(int type, const char* pattern, const char* replacement, int flags, const char* target);
	void AddRule(int type, const char* pattern, int flags, const char* target) { AddRule(type, pattern, nullptr, flags, target); }

	// The group of that exact name, or null.
	CGroup* FindGroup(const char* name) const;

	TSmartPtr<CGroup> m_spCurrent;
	TMap<String, TSmartPtr<CGroup>, TStdHashString<6>, TStdAllocator<256, 64>> m_groups;
};

struct SLexRule {
	static constexpr int kFixed = 1;       // no element repeats or skips
	static constexpr int kAppend = 2;
	static constexpr int kSkip = 4;
	static constexpr int kReplacement = 8;
	static constexpr int kPush = 16;
	static constexpr int kPop = 32;

	int flags = 0;
	TArray<SLexElement> elements;
	int type = 0;
	CLexicon::CGroup* target = nullptr; // not counted: the lexicon holds its groups
	String replacement;
};

// Rules in the order they are tried.
class CLexicon::CGroup : public CRefObject {
public:
	// Leading runs shared by rules of a group: at most this many are told apart.
	static constexpr UI32 MAX_RUNS = 32;

	TArray<SLexRule> m_rules;

	// The table behind Match, made again after AddRule: for each byte value,
	// the indices of the rules that can match text starting with it, in rule
	// order (m_aDispatch from m_aDispatchStart[c] to m_aDispatchStart[c + 1]).
	void BuildDispatch();
	bool m_bDispatchBuilt = false;
	// One entry per (byte, rule): what the match loop reads of a rule, so
	// it walks one compact array instead of the rules themselves.
	struct SDispatch {
		const SLexRule* pRule;
		const SLexElement* pElements;
		UI32 uiElements;
		I32 iRun; // index in m_aRuns of the rule's leading set, or -1
	};
	TArray<SDispatch, 0, 1024> m_aDispatch;
	UI32 m_aDispatchStart[257] = {};
	// Per byte value, the rule that wins on that byte alone whatever follows
	// (the first listed is a fixed rule of that one character), or -1.
	I32 m_aiSingle[256] = {};
	// Rules that start with a repeated set share its run's length within one
	// Match: per rule the index of its leading set in m_aRuns, or -1.
	TArray<I32> m_aRunOfRule;
	TArray<SLexElement> m_aRuns;
	// Per byte value, bit r set when run r's set holds it (never the
	// terminator): a run is measured with one load per byte.
	UI32 m_auiRunMask[256] = {};
};

struct SLexScanner;

class ITokenReceiver {
public:
	virtual ~ITokenReceiver() {}
	// May call back into the scanner (PushGroup, Stop) before the next token.
	virtual void OnToken(const SToken& token, SLexScanner& scanner) = 0;
};

// The state of one scan; carries group, group stack, pending text and line
// counter from one Scan to the next while it stays started.
struct SLexScanner {
	// NextToken results.
	static constexpr int kToken = 1;
	static constexpr int kEnd = 0;
	static constexpr int kNoLexicon = -1;
	static constexpr int kNoGroup = -2;
	static constexpr int kNoRule = -3;
	static constexpr int kOpenGroup = -4; // the text ended inside a group other than "main"
	static constexpr int kEmptyStack = -5;

	CLexicon* lexicon = nullptr;
	CLexicon::CGroup* current = nullptr;
	CLexicon::CGroup* main = nullptr;
	TArray<CLexicon::CGroup*> stack;
	ITokenReceiver* receiver = nullptr;
	const char* position = nullptr;
	int line = 0;
	bool started = false;
	String pending;

	void Start(CLexicon* pLexicon, ITokenReceiver* pReceiver);
	void Stop() { started = false; }

	// Delivers every token of the zero-terminated text to the receiver. False
	// when a character has no rule or a pop finds the stack empty; the end of
	// the text inside a group is not a failure, the next text continues there.
	bool Scan(const char* text);
	// Starts first when stopped, then scans.
	bool ScanContinue(const char* text, CLexicon* pLexicon, ITokenReceiver* pReceiver);

	// Saves the current group and enters the named one; false (nothing
	// changes) without a lexicon, a current group or a group of that name.
	bool PushGroup(const char* name);

	// One step of the scan: one of the results above; kToken fills token.
	int NextToken(SToken& token);

	// Picks the rule for the text at the position and moves past its match;
	// null (nothing moves) when no rule of the current group matches.
	const SLexRule* Match();

private:
	void AppendPending(const char* text, I32 count);
};

} // namespace vorn
