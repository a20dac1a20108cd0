/*
 * DBTemplate.h: node types declared by data. A CDBTemplate is a node whose
 * parameters are the defaults of a new type; once it has a "serial_id" of at
 * least four characters it registers an instance creator with its database
 * under that id and under its own name, and the database's factory then makes
 * CDBTemplateInstance nodes of that type, by name or from object streams.
 * An instance holds a count on its template; a template holds only a weak link
 * to the database it registered with and takes its type out of that database's
 * factory when it dies, so no creator outlives its template.
 */
#pragma once

#include "engine/db/DBNode.h"

namespace vorn {

class CDBTemplate;

class CDBTemplateInstance : public CDBNode {
	VORN_DECLARE_CLASS()

public:
	// Instances come only from a template's instance creator.
	explicit CDBTemplateInstance(CDBTemplate* pTemplate);

	// The template's instance creator: an instance is written under the
	// template's serial id.
	CObjectCreator* GetCreator() const override;
	// A new instance of the same template with the template's parameters.
	CDBNodePtr CreateNew() const override;

	CDBTemplate* GetTemplate() const { return m_spTemplate; }

private:
	TSmartPtr<CDBTemplate> m_spTemplate;
};

class CDBTemplate : public CDBNode {
	VORN_DECLARE_CLASS()

public:
	// The creator of templates themselves ("DBTE", "template").
	static TObjectCreator<CDBTemplate> s_Creator;

	// The creator of the template's instances: class id 0 until registered,
	// then the first four bytes of the serial id; type name the template's
	// name as it was at registration.
	class CTemplateInstanceCreator : public CObjectCreator {
	public:
		CTemplateInstanceCreator() : CObjectCreator(0, 0, 0, nullptr), m_pTemplate(nullptr) {}

		// Create, then the instance's Read; null when that fails.
		CSerializable* CreateFromStream(CStreamReader& reader) const override;
		// A new instance holding a count on the template, with a copy of the
		// template's parameters (not its children).
		CSerializable* Create() const override;

		CDBTemplate* GetTemplate() const { return m_pTemplate; }

	private:
		friend class CDBTemplate;
		String m_strName;
		// The template that holds this creator; no count.
		CDBTemplate* m_pTemplate;
	};

	// Unregistered, with an empty string parameter "serial_id".
	CDBTemplate();
	// Takes the type out of the database it registered with, if that lives.
	~CDBTemplate() override;

	// The instance creator: a template is written under its serial id once
	// registered, under class id 0 before.
	CObjectCreator* GetCreator() const override;
	CDBNodePtr CreateNew() const override;
	// Fails while unregistered: the template would go out under class id 0,
	// which no reader knows, and vanish when read back.
	bool Write(CStreamWriter& writer) const override;

	// Registers the instance creator with the database's factory: needs a
	// "serial_id" of at least four characters whose first four bytes no
	// creator of that factory uses yet and are not all NUL (class id 0 is
	// the null object of a stream); the parameter is then removed. False
	// when already registered, the id is short, taken or 0.
	bool RegisterInstanceCreator(CDatabase* pDatabase);
	// Takes the type out of the database it registered with; the template
	// keeps its class id, so that it and its instances still write.
	void UnregisterInstanceCreator();
	bool IsRegistered() const { return m_InstanceCreator.GetClassId() != 0; }
	const CTemplateInstanceCreator& GetInstanceCreator() const { return m_InstanceCreator; }
	// The database the template registered with, while it lives.
	CDatabase* GetRegisteredDatabase() const { return m_RegisteredWith.Get(); }

private:
	CTemplateInstanceCreator m_InstanceCreator;
	TWeakRef<CDatabase> m_RegisteredWith;
};

} // namespace vorn
