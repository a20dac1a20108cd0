/*
 * Gathers what a finished base-camp round did into a title, one notice text, faction blocks and
 * operative blocks, then replays them as rows on each draw. BuildReport does the gathering and
 * clears the old report first, so it can run again at any time; the constructor and RefreshText
 * both call it. Texts are translated while gathering and kept as finished strings, which is why a
 * language change needs a rebuild. The FindOrAdd methods merge entries about one faction or
 * operative into a single block, and DrawSummary only reads the result, passing one cursor down
 * through the row methods of the base class.
 */
#include "game/ui/mission/UIRoundDebriefingCtrl.h"

#include "engine/core/math/Saturate.h"
#include "engine/core/text/StringUtil.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/scenario/TagList.h"
#include "game/sim/SimDisplayText.h"
#include "game/sim/Simulation.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeDraw.h"

#include <algorithm>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(UIRoundDebriefingCtrl, IUIListSummaryCtrl);

namespace {

constexpr UI32 kEndgameMail = 3;

StringW RoundL(const char* key) {
	SLocString text(key);
	return text.GetString();
}
StringW RoundL(const String& key) { return RoundL(key.GetText() ? key.GetText() : ""); }

// The translated title of the game term's title entry.
StringW TermTitle(const String& term) {
	return RoundL(GetNodeTitle(MakeTitleDescriptionRef(term.GetText() ? term.GetText() : "")));
}

// A translated format with one number; a format that would read anything
// else is shown as it stands.
StringW FormatCount(const char* key, I32 value) {
	const StringW format = RoundL(key);
	return FormatDataW(format.GetText() ? format.GetText() : u"", {int(value)});
}

SSummaryLine StationLine(const SUIImage& icon, const StringW& label, const StringW& value) {
	SSummaryLine line;
	line.font.Set(5, 1.0f);
	line.icon = icon;
	line.label = label;
	line.value = value;
	return line;
}

// The match is a case-sensitive substring search; the text is tested first because strstr must not
// get a null pointer.
bool NameHas(const String& name, const char* word) { return name.GetText() && std::strstr(name.GetText(), word); }

} // namespace

UIRoundDebriefingCtrl::UIRoundDebriefingCtrl(const DBRef& style) : IUIListSummaryCtrl(style) { BuildReport(); }

UIRoundDebriefingCtrl::~UIRoundDebriefingCtrl() {}

void UIRoundDebriefingCtrl::RefreshText() {
	IUIListSummaryCtrl::RefreshText();
	BuildReport();
}

// The reference points into m_aFactions, so use it at once, as the callers do: adding another
// block can move the elements. Blocks stand in the order in which their factions first turn up.
SFactionBlock& UIRoundDebriefingCtrl::FindOrAddFactionBlock(const String& faction) {
	for (UI32 i = 0; i < m_aFactions.GetCount(); ++i)
		if (m_aFactions[i].faction.Equals(faction))
			return m_aFactions[i];
	SFactionBlock block;
	block.faction = faction;
	m_aFactions.Add(block);
	return m_aFactions[m_aFactions.GetCount() - 1];
}

// The operative is used unchecked, so callers test for null first. A linear search compares the id
// with the name held by each card, which puts a heal and a later trauma change of the same
// operative into one block. As with factions, the reference should not be kept across another add.
SOperativeBlock& UIRoundDebriefingCtrl::FindOrAddOperativeBlock(CSimOperative* pOperative) {
	for (UI32 i = 0; i < m_aOperatives.GetCount(); ++i)
		if (m_aOperatives[i].card && m_aOperatives[i].card->GetInfo().m_sName.Equals(pOperative->GetId()))
			return m_aOperatives[i];
	SOperativeBlock block;
	block.card = CreateOperativeCard(pOperative, 56, String());
	m_aOperatives.Add(block);
	return m_aOperatives[m_aOperatives.GetCount() - 1];
}

// The line break goes in front of each line but the first, so the notice has no empty line at
// either end.
void UIRoundDebriefingCtrl::AddNoticeLine(const StringW& line) {
	if (!m_Notice.IsEmpty())
		m_Notice.Append(u"\n");
	m_Notice.Append(line);
}

void UIRoundDebriefingCtrl::BuildReport() {
	m_aFactions.RemoveAll();
	m_aOperatives.RemoveAll();
	m_Notice = StringW();
	m_iDailyFunding = 0;
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	// Without a campaign the report is just the title of day 1, and the cleared lists and zero
	// funding leave the other rows out.
	if (!pSim) {
		m_Title = FormatDayText(1);
		return;
	}
	const CSimRoundOutput* pOutput = pSim->ModLastRoundOutput();
	pSim->GetUINode().SetBool("show_funds", true);
	// The day is the progress plus one: progress 0 gives day 1, progress 4 gives day 5. Capping at
	// 0x7FFFFFFE before adding keeps the result at 0x7FFFFFFF at most, the largest value an I32
	// holds.
	m_Title = FormatDayText(I32(std::min<UI32>(pSim->RoundProgress(), 0x7FFFFFFEu) + 1));
	m_iDailyFunding = pOutput ? SatCast<I32>(pOutput->GetCashIncrease()) : 0;

	// Notices: endgame mails running out, unread mail, new recruits.
	for (UI32 i = 0; i < pSim->GetMailCount(); ++i) {
		const CSimMailRef* pMail = pSim->GetMail(i);
		// Only an endgame mail that has already been read gets its own warning with the rounds
		// left.
		if (!pMail || pMail->GetKind() != kEndgameMail || !pMail->IsRead())
			continue;
		// The first match wins, so an id holding both words counts as a market mail; an id with
		// neither gives no warning.
		const char* key = NameHas(pMail->GetId(), "market")		? "dbrf_warn_market_end"
						  : NameHas(pMail->GetId(), "brakmoor") ? "dbrf_warn_brak_end"
																: nullptr;
		if (!key)
			continue;
		// The braces make DrawNoticeRow show the whole line in the negative text colour.
		StringW line(u"{");
		line.Append(FormatCount(key, pMail->GetRoundsLeft()));
		line.Append(u"}");
		AddNoticeLine(line);
	}
	if (const UI32 unread = pSim->GetUnreadMailCount())
		AddNoticeLine(FormatCount("dbrf_unread_mail", SatCast<I32>(unread)));
	if (pOutput && pOutput->GetNewRecruits() != 0)
		AddNoticeLine(FormatCount("dbrf_new_recruits", SatCast<I32>(pOutput->GetNewRecruits())));
	// The mail notices above come from the campaign itself and appear even without a round output;
	// everything below is read from that output.
	if (!pOutput)
		return;

	// Influence: the daily progress, then what traits and mutations did.
	for (UI32 i = 0; i < pOutput->GetAutoFactionCount(); ++i) {
		const SSimRoundAutoFaction entry = pOutput->GetAutoFaction(i);
		SFactionLine line;
		line.label = RoundL("dbrf_daily_progress");
		line.amount = entry.amount;
		FindOrAddFactionBlock(entry.faction).lines.Add(line);
	}
	// These lines run after the daily progress, so within a faction's block they follow it.
	for (UI32 i = 0; i < pOutput->GetOpFactionCount(); ++i) {
		const SSimRoundOpFaction entry = pOutput->GetOpFaction(i);
		SFactionLine line;
		line.icon = SUIImage(entry.is_trait ? ICON_TRAIT : ICON_MUTATION);
		line.label = TermTitle(entry.source);
		line.amount = entry.amount;
		FindOrAddFactionBlock(entry.faction).lines.Add(line);
	}

	// What the stations did to each operative.
	for (UI32 i = 0; i < pOutput->GetCommandEventCount(); ++i) {
		const ISimRoundStationEvent* pEvent = pOutput->GetCommandEvent(i);
		CSimOperative* pOp = pEvent ? pEvent->GetOperative() : nullptr;
		if (!pOp)
			continue;
		const String& command = pEvent->GetCommand();
		const I32 argument = pEvent->GetArgument();
		SOperativeBlock& block = FindOrAddOperativeBlock(pOp);
		// A heal with an argument of 0 or less fails this test and ends in the last branch, shown
		// like a command without a row of its own.
		if (command.Equals(String("heal")) && argument > 0) {
			// Amounts add up over the round: heals of 10 and 5 preview 15. SatAdd holds the sum at
			// the limit instead of letting it overflow.
			block.traumaChange = SatAdd(block.traumaChange, argument);
			block.lines.Add(StationLine(SUIImage(ICON_ASSIGN_HOSPTIAL), RoundL("dbrf_heal_title"), RoundL("dbrf_heal_result")));
		} else if (command.Equals(String("evolve"))) {
			// The level is the one the operative has while the report is built; the skills, trait
			// and mutation listed below are looked up for that same level.
			const UI32 level = pOp->GetLevel();
			block.lines.Add(StationLine(SUIImage(ICON_ASSIGN_TREATMENT), RoundL("dbrf_evolve_title"),
				FormatCount("dbrf_evolve_result", SatCast<I32>(level))));
			const SUIImage classIcon = GetOperativeClassIcon(pOp->GetRole());
			for (const String& skill : SplitCommaList(pOp->GetLevelSkills(level)))
				block.lines.Add(StationLine(classIcon, RoundL("dbrf_new_skill"), TermTitle(skill)));
			const String trait = pOp->GetTraitAtLevel(level);
			if (!trait.IsEmpty())
				block.lines.Add(StationLine(SUIImage(ICON_TRAIT), RoundL("dbrf_new_trait"), TermTitle(trait)));
			const String mutation = pOp->GetMutationAtLevel(level);
			if (!mutation.IsEmpty())
				block.lines.Add(StationLine(SUIImage(ICON_MUTATION), RoundL("dbrf_new_mutation"), TermTitle(mutation)));
		} else if (command.Equals(String("cleanse"))) {
			block.lines.Add(
				StationLine(SUIImage(ICON_ASSIGN_TREATMENT), RoundL("dbrf_cleanse_title"), RoundL("dbrf_cleanse_result")));
		} else {
			// The command doubles as the translation key. An argument of 3 appends the translated
			// "by" and the number, while 0 leaves the command's text alone.
			StringW value = RoundL(command);
			if (argument != 0) {
				value.Append(u" ");
				value.Append(RoundL("by"));
				value.Append(u" ");
				value.AppendInt(argument);
			}
			block.lines.Add(StationLine(SUIImage(), StringW(), value));
		}
	}
	for (UI32 i = 0; i < pOutput->GetTouristLeftCount(); ++i)
		if (CSimOperative* pOp = pOutput->GetTouristLeft(i))
			FindOrAddOperativeBlock(pOp).lines.Add(
				StationLine(SUIImage(ICON_CLASS_TOURIST), RoundL("tourist_title"), RoundL("dbrf_left_base")));
	for (UI32 i = 0; i < pOutput->GetMiaReturnedCount(); ++i)
		if (CSimOperative* pOp = pOutput->GetMiaReturned(i))
			FindOrAddOperativeBlock(pOp).lines.Add(StationLine(
				GetOperativeClassIcon(pOp->GetRole()), RoundL("card_cat_mia"), RoundL("dbrf_returned_to_base")));
	for (UI32 i = 0; i < pOutput->GetTraumaCount(); ++i) {
		const SSimRoundTrauma entry = pOutput->GetTrauma(i);
		// Trauma entries carry an operative's id, not a pointer, so it is looked up in the
		// campaign; an entry whose id is empty or finds nobody is left out.
		CSimOperative* pOp = entry.op.IsEmpty() ? nullptr : pSim->FindOperative(entry.op.GetText());
		if (!pOp)
			continue;
		SOperativeBlock& block = FindOrAddOperativeBlock(pOp);
		// This shares the total with the heals above: a heal of 10 and an entry of -4 preview 6.
		block.traumaChange = SatAdd(block.traumaChange, entry.amount);
		block.lines.Add(StationLine(SUIImage(entry.is_trait ? ICON_TRAIT : ICON_MUTATION), TermTitle(entry.source),
			RoundL("dbrf_heal_result")));
	}
}

void UIRoundDebriefingCtrl::DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) {
	SSummaryCursor cur;
	// With a screen rectangle at x 100 and 800 wide, the rows run from 160 to 840, so Width() is
	// 680 and Inner() 520.
	cur.left = screen.x + 60.0f;
	cur.right = screen.x + screen.w - 60.0f;
	cur.y = screen.y + 40.0f;
	cur.alpha = alpha;
	DrawTitleRow(pDraw, cur, m_Title);
	if (m_iDailyFunding >= 1)
		DrawFundsRow(pDraw, cur, RoundL("dbrf_daily_funding"), m_iDailyFunding);
	if (!m_Notice.IsEmpty())
		DrawNoticeRow(pDraw, cur, m_Notice);
	for (const SFactionBlock& block : m_aFactions)
		DrawFactionBlock(pDraw, cur, block.faction, block.lines);
	for (const SOperativeBlock& block : m_aOperatives)
		if (block.card)
			DrawOperativeBlock(pDraw, cur, block.card, block.lines, block.traumaChange);
}

} // namespace vorn
