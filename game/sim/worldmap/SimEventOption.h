/*
 * SimEventOption.h: one choice at a world-map event: ISimEventOption, what
 * the screens and the operatives ask of it, and CSimEventOption
 * ("sim_EventOption"), a child of the event's "options" node, made by the
 * event's option builders (CSimEvent::AddOption and the builders of
 * SimEventArrival.cpp) and executed by CSimEvent::ExecuteOption.
 * Its "command" and "speech_command" travel in the save: a tampered save can
 * put any line there, so the screens run GetSafeCommand and
 * GetSafeSpeechCommand, which answer only the forms the event writes.
 * The item an option's effect adds is not saved. Main thread only.
 */
#pragma once

#include "game/sim/content/SimCard.h"
#include "game/sim/round/SimResources.h"

namespace vorn {

class ISimEventOption {
public:
	// The node name.
	virtual const String& GetId() const = 0;
	virtual const String& GetTitle() const = 0;
	virtual const String& GetDescription() const = 0;
	virtual const String& GetCategory() const = 0;
	virtual const String& GetOperative() const = 0;
	virtual const String& GetConsumable() const = 0;
	// The item the option's effect adds; not saved.
	virtual const String& GetItem() const = 0;
	virtual const String& GetEffect() const = 0;
	virtual const String& GetCommand() const = 0;
	virtual const String& GetSpeechCommand() const = 0;
	virtual bool IsDisabled() const = 0;
	// An operative effect card named like the effect decides; else the event
	// effect's "keep_event_open".
	virtual bool KeepsEventOpen() const = 0;
	// The event effect's resources scaled by the current event's severity row;
	// an empty set without a current event.
	virtual TSimResources<DBConstRef> GetRewards() const = 0;
	virtual I32 GetHealth() const = 0;
	virtual I32 GetMorale() const = 0;
	virtual I32 GetExposure() const = 0;
	virtual TWeakRef<CDBNode> GetWeakRef() const = 0;

protected:
	~ISimEventOption() {}
};

// "sEvO" "sim_EventOption".
class CSimEventOption : public ISimEventOption, public CSimCard {
	VORN_DECLARE_SIMNODE(CSimEventOption)
public:
	CSimEventOption();
	~CSimEventOption() override;

	static CSimEventOption* FromOption(ISimEventOption* pOption) { return static_cast<CSimEventOption*>(pOption); }
	static const CSimEventOption* FromOption(const ISimEventOption* pOption) {
		return static_cast<const CSimEventOption*>(pOption);
	}
	// The option behind a weak reference made from its node; null when empty,
	// expired or of another class.
	static CSimEventOption* FromWeakRef(const TWeakRef<CDBNode>& ref);
	static TWeakRef<CDBNode> MakeWeakRef(const CSimEventOption* pOption);

	// category + "_" + operative, then "_using_" + consumable when there is one.
	static String MakeName(const String& category, const String& operative, const String& consumable);
	// "sim event_option <index>".
	static String MakeCommand(I32 index);
	// "sim speech \"<operative>\" \"<tags>\" 1", with "disabled" for the tags
	// of a disabled option; empty when the operative or the tags hold a
	// quote, a backslash or a control character (they would break out of
	// the quoted word).
	static String MakeSpeechCommand(const String& operative, const String& speechTags, bool bDisabled);
	// Whether a text is exactly a line MakeSpeechCommand writes.
	static bool IsSpeechCommand(const String& text);

	// ---- ISimEventOption ---------------------------------------------------------
	const String& GetId() const override { return GetName(); }
	const String& GetTitle() const override { return CSimCard::GetTitle(); }
	const String& GetDescription() const override { return CSimCard::GetDescription(); }
	const String& GetCategory() const override { return m_strCategory; }
	const String& GetOperative() const override { return m_strOperative; }
	const String& GetConsumable() const override { return m_strConsumable; }
	const String& GetItem() const override { return m_strItem; }
	const String& GetEffect() const override { return m_strEffect; }
	const String& GetCommand() const override { return m_strCommand; }
	const String& GetSpeechCommand() const override { return m_strSpeechCommand; }
	bool IsDisabled() const override { return m_bDisabled; }
	bool KeepsEventOpen() const override;
	TSimResources<DBConstRef> GetRewards() const override;
	I32 GetHealth() const override;
	I32 GetMorale() const override;
	I32 GetExposure() const override;
	TWeakRef<CDBNode> GetWeakRef() const override { return MakeWeakRef(this); }

	// What the screens run: the option command rebuilt for the option's
	// index, and the stored speech line only when it has the form the event
	// writes (else the empty text).
	String GetSafeCommand(I32 index) const;
	String GetSafeSpeechCommand() const;

	// ---- filling --------------------------------------------------------------------
	void SetCategory(const String& category) { SetString("category", category.GetText()); }
	void SetOperative(const String& operative) { SetString("operative", operative.GetText()); }
	void SetConsumable(const String& consumable) { SetString("consumable", consumable.GetText()); }
	void SetTitle(const String& title) { SetString("title", title.GetText()); }
	void SetDescription(const String& description) { SetString("description", description.GetText()); }
	void SetEffect(const String& effect) { SetString("effect", effect.GetText()); }
	void SetCommand(const String& command) { SetString("command", command.GetText()); }
	void SetSpeechCommand(const String& command) { SetString("speech_command", command.GetText()); }
	void SetDisabled(bool bDisabled) { SetBool("disabled", bDisabled); }
	void SetItem(const String& item) { m_strItem = item; }

	// The event effect named by "effect" under the event-effect definitions;
	// null when missing.
	DBConstRef GetEffectNode() const;

private:
	String m_strCategory;
	String m_strOperative;
	String m_strConsumable;
	String m_strEffect;
	String m_strCommand;
	String m_strSpeechCommand;
	bool m_bDisabled;
	// Not saved.
	String m_strItem;
};

} // namespace vorn
