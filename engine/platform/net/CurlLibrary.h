/*
 * CurlLibrary.h: libcurl as the program reaches it, loaded at its first use
 * rather than with the program: the upload device's PUTs and the callback
 * hub's remote data download are its only callers, most runs make neither,
 * and libcurl with the libraries it brings (TLS, Kerberos, LDAP, SSH ...)
 * was a large part of every start-up.
 * Curl() is safe from any thread; the first call loads and initialises the
 * library once for the process, and a machine without it gets null from
 * then on, with CurlMissing() saying why.
 */
#pragma once

#include <curl/curl.h>

namespace vorn {

// The libcurl calls this program makes, found in the library once loaded.
struct SCurl {
	decltype(&curl_global_init) global_init;
	decltype(&curl_easy_init) easy_init;
	decltype(&curl_easy_setopt) easy_setopt;
	decltype(&curl_easy_perform) easy_perform;
	decltype(&curl_easy_getinfo) easy_getinfo;
	decltype(&curl_easy_cleanup) easy_cleanup;
	decltype(&curl_easy_strerror) easy_strerror;
	decltype(&curl_slist_append) slist_append;
	decltype(&curl_slist_free_all) slist_free_all;
	decltype(&curl_multi_init) multi_init;
	decltype(&curl_multi_add_handle) multi_add_handle;
	decltype(&curl_multi_remove_handle) multi_remove_handle;
	decltype(&curl_multi_perform) multi_perform;
	decltype(&curl_multi_info_read) multi_info_read;
	decltype(&curl_multi_poll) multi_poll;
	decltype(&curl_multi_wakeup) multi_wakeup;
	decltype(&curl_multi_cleanup) multi_cleanup;
	decltype(&curl_url) url;
	decltype(&curl_url_set) url_set;
	decltype(&curl_url_get) url_get;
	decltype(&curl_url_cleanup) url_cleanup;
	decltype(&curl_free) free;
};

// Null when libcurl (version 4 of its interface) cannot be loaded or lacks
// a call above; the first such call also says so once on stderr.
const SCurl* Curl();
// Why Curl() is null ("libcurl.so.4: cannot open shared object file ..."),
// empty when the library loaded.
const char* CurlMissing();

} // namespace vorn
