/*
 * Forwards the shell's calls to the installed hooks; the pointer starts at the built-in object and
 * is never null, so no call checks it.
 */
#include "engine/platform/net/SocialHooks.h"

namespace vorn {

namespace {

CSocialHooks s_BuiltIn;
CSocialHooks* s_pHooks = &s_BuiltIn;

} // namespace

void SetSocialHooks(CSocialHooks* pHooks) { s_pHooks = pHooks ? pHooks : &s_BuiltIn; }

void OnGameStarted() { s_pHooks->OnGameStarted(); }
void OnAppTerminating() { s_pHooks->OnAppTerminating(); }
void OnAppBecameActive() { s_pHooks->OnAppBecameActive(); }
bool HandleOpenURL(const char* url) { return s_pHooks->HandleOpenURL(url); }

} // namespace vorn
