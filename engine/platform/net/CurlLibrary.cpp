#include "engine/platform/net/CurlLibrary.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace vorn {

namespace {

const char kLibrary[] = "libcurl.so.4";

SCurl s_Curl;
const SCurl* s_pCurl = nullptr;
std::string s_Missing;
std::once_flag s_Once;

template <typename F> bool Find(void* pLibrary, const char* name, F& out) {
	out = reinterpret_cast<F>(dlsym(pLibrary, name));
	if (!out)
		s_Missing.assign(kLibrary).append(" lacks ").append(name);
	return out != nullptr;
}

bool FindAll(void* pLibrary, SCurl& c) {
	return Find(pLibrary, "curl_global_init", c.global_init) && Find(pLibrary, "curl_easy_init", c.easy_init) &&
		Find(pLibrary, "curl_easy_setopt", c.easy_setopt) && Find(pLibrary, "curl_easy_perform", c.easy_perform) &&
		Find(pLibrary, "curl_easy_getinfo", c.easy_getinfo) && Find(pLibrary, "curl_easy_cleanup", c.easy_cleanup) &&
		Find(pLibrary, "curl_easy_strerror", c.easy_strerror) &&
		Find(pLibrary, "curl_slist_append", c.slist_append) &&
		Find(pLibrary, "curl_slist_free_all", c.slist_free_all) && Find(pLibrary, "curl_multi_init", c.multi_init) &&
		Find(pLibrary, "curl_multi_add_handle", c.multi_add_handle) &&
		Find(pLibrary, "curl_multi_remove_handle", c.multi_remove_handle) &&
		Find(pLibrary, "curl_multi_perform", c.multi_perform) &&
		Find(pLibrary, "curl_multi_info_read", c.multi_info_read) &&
		Find(pLibrary, "curl_multi_poll", c.multi_poll) && Find(pLibrary, "curl_multi_wakeup", c.multi_wakeup) &&
		Find(pLibrary, "curl_multi_cleanup", c.multi_cleanup) && Find(pLibrary, "curl_url", c.url) &&
		Find(pLibrary, "curl_url_set", c.url_set) && Find(pLibrary, "curl_url_get", c.url_get) &&
		Find(pLibrary, "curl_url_cleanup", c.url_cleanup) && Find(pLibrary, "curl_free", c.free);
}

void Load() {
	void* pLibrary = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
	if (!pLibrary) {
		const char* pszWhy = dlerror();
		if (pszWhy)
			s_Missing.assign(pszWhy);
		else
			s_Missing.assign(kLibrary).append(" cannot be loaded");
	} else if (!FindAll(pLibrary, s_Curl)) {
		dlclose(pLibrary);
	} else if (s_Curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
		// Left loaded: a library that ran its initialisers is not unloaded
		// half way.
		s_Missing.assign(kLibrary).append(" did not initialise");
	} else {
		s_pCurl = &s_Curl;
		return;
	}
	std::fprintf(stderr, "vorn: uploads and the remote data download are off: %s\n", s_Missing.c_str());
}

} // namespace

const SCurl* Curl() {
	std::call_once(s_Once, Load);
	return s_pCurl;
}

const char* CurlMissing() {
	std::call_once(s_Once, Load);
	return s_Missing.c_str();
}

} // namespace vorn
