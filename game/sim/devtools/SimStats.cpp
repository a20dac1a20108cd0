// The designers' event statistics: for every event deck, the lowest, highest
// and average chance of each event definition to come up at every pairing of
// map zone and biome, written as semicolon-separated files under
// "sim_stats_log" on the documents device. Nothing is drawn; the decks'
// scratch history is dropped afterwards.
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/TextWriter.h"
#include "engine/core/math/Saturate.h"
#include "engine/platform/Platform.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventValidator.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimMapZone.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

#include <cstdio>

namespace vorn {

namespace {

const char kStatsFolder[] = "sim_stats_log";
// The tag part of a file name comes from the console: it is kept short.
const I32 kMaxNamePart = 64;

// Letters, digits, "_" and "-" pass; anything else (separators, dots,
// commas) becomes "_", so the name stays one file inside the folder.
String SafeNamePart(const String& text) {
	String out;
	for (I32 i = 0; i < text.GetLength() && i < kMaxNamePart; ++i) {
		const char c = text[i];
		const bool bSafe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
		const char keep = bSafe ? c : '_';
		out.Append(&keep, 1);
	}
	return out;
}

struct SStatsFile {
	TSmartPtr<CFile> spFile;
	CStreamWriter writer;
	String path;
};

} // namespace

I32 CSimulation::Command_Stats(const TArray<String>& args) {
	String tags;
	for (UI32 i = 0; i < args.GetCount(); ++i)
		MergeCommaList(tags, args[i]);
	WriteEventStats(GetTravelEventDefs(), tags);
	WriteEventStats(GetCampEventDefs(), tags);
	WriteEventStats(GetLootEventDefs(), tags);
	WriteEventStats(GetMiaEventDefs(), tags);
	return 1;
}

void CSimulation::WriteEventStats(const DBConstRef& deckNode, const String& tags) {
	const DBRef scratch = m_Campaign.GetOrCreateChild("slask");
	{
		CSimCardDeck deck(deckNode, scratch);
		CEventValidator validator(this);

		const DBConstRef zones = GetZoneDefs();
		const DBConstRef biomes = GetBiomeDefs();
		TArray<const CSimEventData*> events;
		for (I32 i = 0; i < deckNode.GetChildCount(); ++i)
			if (const CDBNode* pEvent = GetSimChildAt(deckNode.Get(), i, &CSimEventData::s_ClassDesc))
				events.Add(static_cast<const CSimEventData*>(pEvent));

		// Places in zone-outer, biome-inner order; one min and max per event
		// and place, place by place.
		String header("event_id");
		TArray<Real32> mins;
		TArray<Real32> maxes;
		UI32 uiPlaces = 0;
		const UI32 zoneCount = GetZoneCount();
		for (UI32 z = 0; z < zoneCount; ++z) {
			const CDBNode* pZone = GetSimChildAt(zones.Get(), I32(z), &CSimMapZone::s_ClassDesc);
			if (!pZone)
				continue;
			for (I32 b = 0; b < biomes.GetChildCount(); ++b) {
				const CDBNode* pBiome = GetSimChildAt(biomes.Get(), b, &CSimMapBiome::s_ClassDesc);
				if (!pBiome)
					continue;
				validator.Set(pBiome->GetName(), pZone->GetName(), tags, false);
				deck.Evaluate(&validator);
				for (UI32 e = 0; e < events.GetCount(); ++e) {
					mins.Add(deck.GetCardShare(events[e]));
					maxes.Add(deck.GetCardCycleShare(events[e]));
				}
				String column;
				column.Format(";%s_%s", pZone->GetName().GetText(), pBiome->GetName().GetText());
				header.Append(column);
				++uiPlaces;
			}
		}
		header.Append("\n");

		CPlatform* pPlatform = CPlatform::Get();
		CFileDevice* pDevice = pPlatform ? pPlatform->GetSaveFileDevice() : nullptr;
		if (pDevice)
			pDevice->CreateDirectory(kStatsFolder);
		const String base = String(kStatsFolder) + "/" + SafeNamePart(tags) + "__" + SafeNamePart(deckNode.GetName());
		SStatsFile aFiles[3];
		const char* const apszKinds[3] = {"__min.csv", "__max.csv", "__avg.csv"};
		bool bOpen = true;
		for (UI32 f = 0; f < 3 && bOpen; ++f) {
			aFiles[f].path = base + apszKinds[f];
			aFiles[f].spFile = pDevice ? pDevice->OpenReadWrite(aFiles[f].path.GetText()) : TSmartPtr<CFile>();
			if (!aFiles[f].spFile) {
				ReportError("stats: cannot open %s", aFiles[f].path.GetText());
				bOpen = false;
			} else {
				aFiles[f].writer.SetStream(aFiles[f].spFile->GetStream());
			}
		}

		if (bOpen) {
			CTextWriter aText[3] = {{&aFiles[0].writer, false}, {&aFiles[1].writer, false}, {&aFiles[2].writer, false}};
			for (UI32 f = 0; f < 3; ++f)
				aText[f].Write(header.GetText());
			for (UI32 e = 0; e < events.GetCount(); ++e) {
				String aLines[3];
				for (UI32 f = 0; f < 3; ++f)
					aLines[f] = events[e]->GetId();
				for (UI32 p = 0; p < uiPlaces; ++p) {
					const Real32 fMin = mins[p * events.GetCount() + e];
					const Real32 fMax = maxes[p * events.GetCount() + e];
					const Real32 afValues[3] = {fMin, fMax, (fMin + fMax) * 0.5f};
					for (UI32 f = 0; f < 3; ++f) {
						aLines[f].Append(";");
						aLines[f].AppendFloat(7, afValues[f]);
					}
				}
				for (UI32 f = 0; f < 3; ++f) {
					aLines[f].Append("\n");
					aText[f].Write(aLines[f].GetText());
				}
			}
		}
		for (UI32 f = 0; f < 3; ++f)
			aFiles[f].writer.Detach();
	}
	DBRef(scratch).RemoveFromParent();
}

} // namespace vorn
