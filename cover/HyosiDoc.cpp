// CHyosiDoc: the cover document.
#include "cover/HyosiDoc.h"

#include "services/WindowServices.h"

namespace cover {

CHyosiDoc::CHyosiDoc(services::WindowServices& services) : m_services(services)
{
}

CHyosiDoc::~CHyosiDoc() = default;

bool CHyosiDoc::OnNewDocument()
{
    framework::Document::OnNewDocument();
    SetTitle("表紙[]");
    return true;
}

bool CHyosiDoc::OnSaveDocument(const std::string&)
{
    return true;
}

} // namespace cover
