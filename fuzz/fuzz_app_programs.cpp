// Program definitions from the input under "/game.appshaders.programs", read
// by the game's shader factory on the plain device with a recording program
// factory: each definition takes a line "name|type|vertex|fragment|flags"
// (any length and case; flags' digits 1 skinning, 2 PC only, 4 Android only),
// every id of the tables and a few others is asked in both passes. Every
// answer is a shader, and the created programs' numbers rise from 24.
#include "engine/db/Database.h"
#include "game/world/render/AppShaderFactory.h"
#include "tests/render/TestRender.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	using namespace vorn;
	if (size > 0x10000)
		return 0;
	static test::CTestRender s_Device;
	s_Device.m_bWithPrograms = true;
	s_Device.m_iLanguage = size > 0 && (data[0] & 1) ? 1 : 0;
	CRender::Install(&s_Device);
	TSmartPtr<CDatabase> spDb(new CDatabase());
	const DBRef programs = spDb->GetRoot().CreateChild("node", "game").CreateChild("node", "appshaders").CreateChild("node", "programs");
	const std::string text(reinterpret_cast<const char*>(data), size);
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::vector<std::string> fields;
		size_t at = start;
		for (;;) {
			const size_t bar = text.find('|', at);
			if (bar == std::string::npos || bar >= end) {
				fields.push_back(text.substr(at, end - at));
				break;
			}
			fields.push_back(text.substr(at, bar - at));
			at = bar + 1;
		}
		start = end + 1;
		const std::string name = fields[0].c_str(); // cut at a zero byte, as a name is
		const DBRef child = programs.CreateChild("node", name.c_str());
		if (!child.IsValid())
			continue;
		if (fields.size() > 1)
			child.SetString("type", fields[1].c_str());
		if (fields.size() > 2)
			child.SetString("vertex", fields[2].c_str());
		if (fields.size() > 3)
			child.SetString("fragment", fields[3].c_str());
		const int flags = fields.size() > 4 ? std::atoi(fields[4].c_str()) : 0;
		child.SetBool("bSkinning", (flags & 1) != 0);
		child.SetBool("bPCOnly", (flags & 2) != 0);
		child.SetBool("bAndroidOnly", (flags & 4) != 0);
	}
	{
		CAppShaderFactory factory(spDb);
		UI32 expected = 24;
		for (UI32 i = 0; i < GetAppShaderProgramCount(); ++i) {
			const CShaderProgramExtension* pProgram = GetAppShaderProgram(i);
			if (!pProgram || !pProgram->IsCreated())
				continue;
			if (pProgram->GetId() != expected++)
				std::abort();
		}
		static const char* const s_apIds[] = {"aMAT", "aMFI", "aMFB", "aNSM", "aMTX", "aMDF", "aNSD", "aSHI", "aNSS", "aSTX",
			"aGRO", "aWSM", "aWSL", "aWIN", "aGLA", "aPLE", "aPLA", "aPRS", "aPBR", "cPBR", "aPRF", "aFOW", "ARGB", "aBDW",
			"ALEF", "aFOG", "aACZ", "aPOL", "aAPO", "aSTR", "VCEF", "sRGB", "cTOM", "cTMB", "cTSB", "cBLO", "cABL", "gRID",
			"zzzz"};
		for (UI32 mode : {0u, 3u}) {
			factory.m_uiMode = mode;
			for (const char* id : s_apIds) {
				const int value = int(UI32(UI8(id[0])) | (UI32(UI8(id[1])) << 8) | (UI32(UI8(id[2])) << 16) |
					(UI32(UI8(id[3])) << 24));
				if (!factory.GetShader(value))
					std::abort();
			}
			for (int id = -2; id < 40; ++id)
				if (!factory.GetShader(id))
					std::abort();
		}
	}
	CRender::Install(nullptr);
	return 0;
}
