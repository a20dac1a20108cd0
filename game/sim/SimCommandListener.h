/*
 * SimCommandListener.h: TCommandListener, a table of text commands of one
 * listener class: command word (stored lower-cased) -> help text, member
 * function and least number of arguments. The simulation keeps its 62
 * commands in one; the "sim" console command hands it the words of a line.
 * Lookups use the word as given (a word with capitals is not found); the
 * table is filled while the owner is built and never shrinks. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/io/Log.h"
#include "engine/core/containers/Map.h"
#include "engine/core/text/String.h"
#include "engine/core/text/StringUtil.h"

#include <cstdarg>

namespace vorn {

template <class T> class TCommandListener {
public:
	// A handler takes the words after the command word; 1 when it did its
	// work, 0 when it refused or failed.
	typedef I32 (T::*Handler)(const TArray<String>& args);

	struct SCommandEntry {
		String help;
		Handler pfnHandler;
		I32 iArguments;
		// -1: any number of words.
		I32 iMostArguments;
	};
	// 256 buckets of djb2-folded words; record storage for 256 commands up
	// front, growing by 64.
	typedef TMap<String, SCommandEntry, TStdHash<8>, TStdAllocator<256, 64>> CommandTable;

	TCommandListener() {}
	virtual ~TCommandListener() {}
	TCommandListener(const TCommandListener&) = delete;
	TCommandListener& operator=(const TCommandListener&) = delete;

	// printf-style output of every reply; the base writes nothing.
	virtual void Printv(const char* format, va_list args) {
		(void)format;
		(void)args;
	}
	// True swallows the command (its result is 0); the base lets all through.
	virtual bool FilterCommand(const String& word, const TArray<String>& args) {
		(void)word;
		(void)args;
		return false;
	}

	void Print(const char* format, ...) VORN_PRINTF_FORMAT(2, 3) {
		va_list args;
		va_start(args, format);
		Printv(format, args);
		va_end(args);
	}

	// Refusals are information lines: an empty word, a word already there,
	// a null handler. A record that cannot be stored is dropped silently.
	void RegisterCommand(
		const String& word, const String& help, Handler pfnHandler, I32 iArguments, I32 iMostArguments = -1) {
		const String key = MakeLowerCaseKey(word);
		if (key.IsEmpty()) {
			Print("Don't register empty commands.\n");
			return;
		}
		if (FindEntry(key)) {
			Print("Commands '%s' is already registered.\n", key.GetText());
			return;
		}
		if (!pfnHandler) {
			Print("Don't register a NULL command callback.\n");
			return;
		}
		m_Commands.Insert(key, SCommandEntry{help, pfnHandler, iArguments, iMostArguments});
	}

	// 0 for a filtered or unknown word (no message) and for too few arguments.
	I32 ExecuteCommand(const String& word, const TArray<String>& args) {
		if (FilterCommand(word, args))
			return 0;
		const SCommandEntry* pEntry = FindEntry(word);
		if (!pEntry)
			return 0;
		if (I64(args.GetCount()) < I64(pEntry->iArguments)) {
			Print("Not enough arguments for command '%s' (%d arguments required).", word.GetText(),
				pEntry->iArguments);
			return 0;
		}
		if (pEntry->iMostArguments >= 0 && I64(args.GetCount()) > I64(pEntry->iMostArguments)) {
			Print("Too many arguments for command '%s' (%d arguments taken).", word.GetText(), pEntry->iMostArguments);
			return 0;
		}
		return (static_cast<T*>(this)->*(pEntry->pfnHandler))(args);
	}

	// One line "word : help" per command, in registration order.
	void PrintHelp() {
		for (const auto& link : m_Commands)
			Print("%s : %s", link.m_Key.GetText(), link.m_Value.help.GetText());
	}

	const CommandTable& GetCommands() const { return m_Commands; }

private:
	const SCommandEntry* FindEntry(const String& word) const {
		for (UI32 i = m_Commands.m_aBuckets[TStdHash<8>::Bucket(word)]; i != CommandTable::NONE;
			 i = m_Commands.m_pLinks[i].m_uiNext) {
			const auto& link = m_Commands.m_pLinks[i];
			if (link.m_Key == word)
				return &link.m_Value;
		}
		return nullptr;
	}

	CommandTable m_Commands;
};

} // namespace vorn
