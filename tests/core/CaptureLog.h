/*
 * CaptureLog.h: a log sink for tests that keeps every message it is given, so
 * a test can compare the exact text a command or a loader printed.
 */
#pragma once

#include "engine/core/io/Log.h"

#include <cstdio>
#include <string>

namespace vorn {

class CCaptureLog : public ILog {
public:
	void Printv(const char* pszFormat, va_list args) override {
		va_list copy;
		va_copy(copy, args);
		const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
		va_end(copy);
		if (n <= 0)
			return;
		std::string text(size_t(n) + 1, '\0');
		std::vsnprintf(text.data(), text.size(), pszFormat, args);
		text.resize(size_t(n));
		m_Text += text;
	}

	const std::string& Text() const { return m_Text; }
	void Clear() { m_Text.clear(); }

private:
	std::string m_Text;
};

} // namespace vorn
