// A window that shows (part of) a document: the base of every view of the program.
#include "framework/View.h"

#include "framework/ChildFrame.h"
#include "framework/Document.h"

namespace framework {

View::View(QWidget* parent) : MessageWindow<QWidget>(parent)
{
}

View::~View()
{
    if (m_document)
        m_document->RemoveView(this);
}

ChildFrame* View::GetParentFrame() const
{
    return m_frame.data();
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View*, std::intptr_t, UpdateHint*)
{
    update();
}

void View::OnActivateView(bool, View*, View*)
{
}

} // namespace framework
