// The application's document templates, in the order they were registered.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace framework {

class DocTemplate;
class Document;

class DocTemplateRegistry
{
public:
    DocTemplateRegistry();
    ~DocTemplateRegistry();
    DocTemplateRegistry(const DocTemplateRegistry&) = delete;
    DocTemplateRegistry& operator=(const DocTemplateRegistry&) = delete;

    // Takes the template over and returns it.
    DocTemplate& add(std::unique_ptr<DocTemplate> docTemplate);
    // The template of that name, or null.
    DocTemplate* find(std::string_view name) const;
    std::vector<DocTemplate*> templates() const;
    // Every open document of every template.
    std::vector<Document*> documents() const;

    // SaveModified of every document until one refuses; false then.
    bool SaveAllModified();
    void CloseAllDocuments();

private:
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
};

} // namespace framework
