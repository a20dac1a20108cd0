/*
 * FlexTokens.h: the benchmarks' yardstick for the console lexer, a flex
 * scanner (bench/flex/ConsoleTokens.l, generated at build time) with the
 * token rules of the text language: it finds the same tokens in the same
 * text, collecting string and comment text as the lexer does, and only
 * counts them. Only the benchmarks build it; the project never uses flex.
 */
#pragma once

#include <cstddef>
#include <cstdint>

struct SFlexTokenCount {
	uint64_t m_uTokens = 0;
	// Sum of the token lengths, so that the scanner's work cannot be dropped.
	uint64_t m_uBytes = 0;
};

// Scans size bytes of text; the text need not end in a zero.
SFlexTokenCount FlexCountTokens(const char* pText, size_t size);
