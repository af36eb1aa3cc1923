// The application's document templates, in the order they were registered.
#include "framework/DocTemplateRegistry.h"

#include "framework/DocTemplate.h"
#include "framework/Document.h"

#include <utility>

namespace framework {

// Owns the document templates and spreads requests for the whole application over them in
// registration order. Each template deals with its own documents; the registry joins the lists or
// stops at the first refusal. Closing does not ask about changes here, so a caller that wants the
// question runs SaveAllModified first.
DocTemplateRegistry::DocTemplateRegistry() = default;

DocTemplateRegistry::~DocTemplateRegistry()
{
    // Later templates go first, the reverse of registration.
    while (!m_templates.empty())
        m_templates.pop_back();
}

// The template must not be null, as it is dereferenced here. The returned reference stays valid
// when more are added, because the vector moves only the owning pointers.
DocTemplate& DocTemplateRegistry::add(std::unique_ptr<DocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
    return *m_templates.back();
}

DocTemplate* DocTemplateRegistry::find(std::string_view name) const
{
    // Duplicate names are not rejected by add; the one registered first is found.
    for (const std::unique_ptr<DocTemplate>& docTemplate : m_templates)
        if (docTemplate->name() == name)
            return docTemplate.get();
    return nullptr;
}

std::vector<DocTemplate*> DocTemplateRegistry::templates() const
{
    std::vector<DocTemplate*> result;
    for (const std::unique_ptr<DocTemplate>& docTemplate : m_templates)
        result.push_back(docTemplate.get());
    return result;
}

std::vector<Document*> DocTemplateRegistry::documents() const
{
    std::vector<Document*> result;
    for (const std::unique_ptr<DocTemplate>& docTemplate : m_templates)
        for (Document* document : docTemplate->documents())
            result.push_back(document);
    return result;
}

bool DocTemplateRegistry::SaveAllModified()
{
    for (const std::unique_ptr<DocTemplate>& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return false;
    return true;
}

void DocTemplateRegistry::CloseAllDocuments()
{
    for (const std::unique_ptr<DocTemplate>& docTemplate : m_templates)
        docTemplate->CloseAllDocuments();
}

} // namespace framework
