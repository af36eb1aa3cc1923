// An empty view naming its kind.
#include "app/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace app {

PlaceholderView::PlaceholderView(const std::string& kind)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(kind), this));
}

} // namespace app
