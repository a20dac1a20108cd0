/*
 * Loads libcurl at run time and hands out a table of its functions, so the program starts without
 * it. The first call of either public function runs the loader once: it opens the library, looks
 * up each function, then initialises libcurl. The table pointer is published only when all three
 * steps succeed; otherwise it stays null and a text keeps the reason, which is also printed to
 * stderr.
 */
#include "engine/platform/net/CurlLibrary.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace vorn {

namespace {

const char kCurlLibrary[] = "libcurl.so.4";

// May be partly filled after a failed lookup, so callers get at it only through s_pCurl.
SCurl s_CurlCalls;
const SCurl* s_pCurl = nullptr;
std::string s_CurlMissing;
std::once_flag s_CurlOnce;

template <typename F> bool FindCurlCall(void* pLibrary, const char* name, F& out) {
	out = reinterpret_cast<F>(dlsym(pLibrary, name));
	if (!out)
		s_CurlMissing.assign(kCurlLibrary).append(" lacks ").append(name);
	return out != nullptr;
}

bool FindCurlCalls(void* pLibrary, SCurl& c) {
	// The chain stops at the first missing function, so s_CurlMissing names that one. A call added
	// to SCurl must be added here too, or its pointer stays null.
	return FindCurlCall(pLibrary, "curl_global_init", c.global_init) && FindCurlCall(pLibrary, "curl_easy_init", c.easy_init) &&
		FindCurlCall(pLibrary, "curl_easy_setopt", c.easy_setopt) && FindCurlCall(pLibrary, "curl_easy_perform", c.easy_perform) &&
		FindCurlCall(pLibrary, "curl_easy_getinfo", c.easy_getinfo) && FindCurlCall(pLibrary, "curl_easy_cleanup", c.easy_cleanup) &&
		FindCurlCall(pLibrary, "curl_easy_strerror", c.easy_strerror) &&
		FindCurlCall(pLibrary, "curl_slist_append", c.slist_append) &&
		FindCurlCall(pLibrary, "curl_slist_free_all", c.slist_free_all) && FindCurlCall(pLibrary, "curl_multi_init", c.multi_init) &&
		FindCurlCall(pLibrary, "curl_multi_add_handle", c.multi_add_handle) &&
		FindCurlCall(pLibrary, "curl_multi_remove_handle", c.multi_remove_handle) &&
		FindCurlCall(pLibrary, "curl_multi_perform", c.multi_perform) &&
		FindCurlCall(pLibrary, "curl_multi_info_read", c.multi_info_read) &&
		FindCurlCall(pLibrary, "curl_multi_poll", c.multi_poll) && FindCurlCall(pLibrary, "curl_multi_wakeup", c.multi_wakeup) &&
		FindCurlCall(pLibrary, "curl_multi_cleanup", c.multi_cleanup) && FindCurlCall(pLibrary, "curl_url", c.url) &&
		FindCurlCall(pLibrary, "curl_url_set", c.url_set) && FindCurlCall(pLibrary, "curl_url_get", c.url_get) &&
		FindCurlCall(pLibrary, "curl_url_cleanup", c.url_cleanup) && FindCurlCall(pLibrary, "curl_free", c.free);
}

void LoadCurl() {
	// RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
	// library's symbols out of later lookups by other libraries.
	void* pLibrary = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
	if (!pLibrary) {
		// Read once into a variable, because dlerror clears its message when it is called.
		const char* pszWhy = dlerror();
		if (pszWhy)
			s_CurlMissing.assign(pszWhy);
		else
			s_CurlMissing.assign(kCurlLibrary).append(" cannot be loaded");
	} else if (!FindCurlCalls(pLibrary, s_CurlCalls)) {
		dlclose(pLibrary);
	} else if (s_CurlCalls.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
		// Kept loaded: a half-done initialisation may have left exit
		// handlers in the library.
		s_CurlMissing.assign(kCurlLibrary).append(" did not initialise");
	} else {
		s_pCurl = &s_CurlCalls;
		return;
	}
	std::fprintf(stderr, "vorn: uploads and the remote data download are off: %s\n", s_CurlMissing.c_str());
}

} // namespace

const SCurl* Curl() {
	// Threads that arrive during the first load wait for it to end, so none sees a half-filled
	// table.
	std::call_once(s_CurlOnce, LoadCurl);
	return s_pCurl;
}

const char* CurlMissing() {
	// Loads the library if nobody has yet, so the answer does not depend on Curl() having been
	// called. The text no longer changes afterwards, which keeps the returned pointer valid.
	std::call_once(s_CurlOnce, LoadCurl);
	return s_CurlMissing.c_str();
}

} // namespace vorn
